#include "platform/utf8_output.h"

#include <algorithm>
#include <cstring>

#include "common/sjis.h"

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);  // what iconv_open returns on failure

std::size_t put_replacement(char* out) {
  constexpr std::size_t kLen = sizeof kReplacementUtf8 - 1;  // no terminating 0 is written
  std::copy_n(kReplacementUtf8, kLen, out);
  return kLen;
}

// Copies `n` bytes of UTF-8 to `out` without the C1 controls among them (C2 80 to C2 9F):
// a terminal would act on them, and some tables turn stray bytes such as 0x80 into them.
std::size_t put_without_c1(const char* utf8, std::size_t n, char* out) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    unsigned char next = i + 1 < n ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;
      continue;
    }
    out[k++] = utf8[i];
  }
  return k;
}

// Converts one character of `n` (1 or 2) bytes; it gets at most 3 * n bytes of `out`.
std::size_t put_character(Utf8Output* conv, const unsigned char* ch, std::size_t n, char* out) {
  char utf8[16];
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(ch));
  std::size_t in_left = n;
  char* to = utf8;
  std::size_t to_left = sizeof utf8;
  std::size_t r = iconv(conv->cd, &in, &in_left, &to, &to_left);
  std::size_t made = sizeof utf8 - to_left;
  if (r == static_cast<std::size_t>(-1) || in_left != 0 || made > 3 * n) {
    iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return put_replacement(out);
  }
  return put_without_c1(utf8, made, out);
}

}  // namespace

bool utf8_output_open(Utf8Output* conv, const char* from_charset) {
  conv->cd = iconv_open("UTF-8", from_charset);
  conv->pending_lead = -1;
  return conv->cd != kClosed;
}

void utf8_output_close(Utf8Output* conv) {
  if (conv->cd != kClosed) iconv_close(conv->cd);
  conv->cd = kClosed;
  conv->pending_lead = -1;
}

std::size_t utf8_output_convert(Utf8Output* conv, const char* bytes, std::size_t len, char* out) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (conv->pending_lead >= 0) {
      unsigned char pair[2] = {static_cast<unsigned char>(conv->pending_lead), c};
      conv->pending_lead = -1;
      if (is_sjis_trail(c)) {
        k += put_character(conv, pair, 2, out + k);
        continue;
      }
      // The lead byte stands alone; the byte after it is a character of its own (a newline
      // after a stray lead byte stays a newline).
      k += put_replacement(out + k);
    }
    if (c < 0x80) {
      out[k++] = static_cast<char>(c);
    } else if (is_sjis_lead(c)) {
      conv->pending_lead = c;
    } else {
      k += put_character(conv, &c, 1, out + k);
    }
  }
  return k;
}

std::size_t utf8_output_finish(Utf8Output* conv, char* out) {
  if (conv->pending_lead < 0) return 0;
  conv->pending_lead = -1;
  return put_replacement(out);
}
