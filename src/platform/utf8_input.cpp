#include "platform/utf8_input.h"

#include "platform/utf8_output.h"

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);  // what iconv_open returns on failure

// Bytes of the character that `lead` begins, or 0 when no UTF-8 character begins with it.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Converts the complete character held in the converter. iconv also refuses what the length
// rule lets through but UTF-8 forbids: overlong forms, surrogates, code points past U+10FFFF.
Utf8InputResult convert_sequence(Utf8Input* conv, char sjis[2], std::size_t* sjis_len) {
  char* in = reinterpret_cast<char*>(conv->sequence);
  std::size_t in_left = conv->have;
  char out[4];
  char* to = out;
  std::size_t to_left = sizeof out;
  std::size_t r = iconv(conv->cd, &in, &in_left, &to, &to_left);
  std::size_t made = sizeof out - to_left;
  conv->have = 0;
  conv->need = 0;
  if (r == static_cast<std::size_t>(-1) || in_left != 0 || made == 0 || made > 2) {
    iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return Utf8InputResult::kRefused;
  }
  for (std::size_t i = 0; i < made; ++i) sjis[i] = out[i];
  *sjis_len = made;
  return Utf8InputResult::kChar;
}

}  // namespace

bool utf8_input_open(Utf8Input* conv) {
  conv->cd = iconv_open(kSystemCharset, "UTF-8");
  conv->have = 0;
  conv->need = 0;
  return conv->cd != kClosed;
}

void utf8_input_close(Utf8Input* conv) {
  if (conv->cd != kClosed) iconv_close(conv->cd);
  conv->cd = kClosed;
  conv->have = 0;
  conv->need = 0;
}

Utf8InputResult utf8_input_feed(Utf8Input* conv, unsigned char byte, char sjis[2],
                                std::size_t* sjis_len) {
  if (conv->need == 0) {
    if (byte < 0x80) {  // ASCII is the same in both codes
      sjis[0] = static_cast<char>(byte);
      *sjis_len = 1;
      return Utf8InputResult::kChar;
    }
    conv->need = sequence_length(byte);
    if (conv->need == 0) return Utf8InputResult::kRefused;
  } else if (byte < 0x80 || byte > 0xBF) {  // the character broke off
    conv->have = 0;
    conv->need = 0;
    return Utf8InputResult::kRefused;
  }
  conv->sequence[conv->have++] = byte;
  if (conv->have < conv->need) return Utf8InputResult::kMore;
  return convert_sequence(conv, sjis, sjis_len);
}

Utf8InputResult utf8_input_end(Utf8Input* conv) {
  bool inside = conv->need != 0;
  conv->have = 0;
  conv->need = 0;
  return inside ? Utf8InputResult::kRefused : Utf8InputResult::kMore;
}
