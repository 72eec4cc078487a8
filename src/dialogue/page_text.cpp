#include "dialogue/page_text.h"

void copy_text(char* out, std::size_t size, const char* text) {
  std::size_t len = 0;
  for (; text[len] && len + 1 < size; ++len) out[len] = text[len];
  out[len] = '\0';
}

std::size_t sjis_fit_length(const char* text, std::size_t max) {
  std::size_t len = 0;
  while (text[len]) {
    std::size_t step = is_sjis_lead(static_cast<unsigned char>(text[len])) && text[len + 1] ? 2 : 1;
    if (len + step > max) break;
    len += step;
  }
  return len;
}

void sjis_copy(char* out, std::size_t size, const char* text) {
  std::size_t len = sjis_fit_length(text, size - 1);
  for (std::size_t i = 0; i < len; ++i) out[i] = text[i];
  out[len] = '\0';
}

void copy_for_screen(char* out, std::size_t size, const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t len = 0;
  while (*p) {
    std::size_t n = 1;  // the bytes of the character at p
    bool shown = !is_control_byte(*p);
    if (is_sjis_lead(*p)) {
      shown = is_sjis_trail(p[1]);  // a lead byte without its trail byte is no character
      n = shown ? 2 : 1;
    }
    if (shown) {
      if (len + n >= size) break;
      for (std::size_t i = 0; i < n; ++i) out[len++] = static_cast<char>(p[i]);
    }
    p += n;
  }
  out[len] = '\0';
}

char* find_selection_marker(char* text) {
  for (char* p = text; *p;) {
    if (p[0] == '@' && p[1] == '?') return p;
    p += is_sjis_lead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
  }
  return nullptr;
}
