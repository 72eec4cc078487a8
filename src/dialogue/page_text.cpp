/*
 * Steps through Shift-JIS text by whole characters, so that a trail byte is not taken for '@';
 * UTF-8 text bypasses this walk.
 */
#include "dialogue/page_text.h"

#include "platform/console.h"

std::string copy_for_screen(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* end = p + text.size();
  while (p < end) {
    std::size_t n = 1;  // the bytes of the character at p
    bool shown = !is_control_byte(*p);
    if (is_sjis_lead(*p)) {
      shown =
          p + 1 < end && is_sjis_trail(p[1]);  // a lead byte without its trail byte is no character
      // A lone lead byte is dropped by itself and the next byte judged afresh: 82 1B 5B loses 82,
      // then 1B, and keeps 5B.
      n = shown ? 2 : 1;
    }
    if (shown) out.append(reinterpret_cast<const char*>(p), n);
    p += n;
  }
  return out;
}

void show_page_text(const std::string& text, bool utf8) {
  if (utf8) {
    console_write_page_text(text);
  } else {
    console_puts(copy_for_screen(text).c_str());
  }
}

std::size_t find_selection_marker(const std::string& text, bool utf8) {
  if (utf8) return text.find("@?");
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '?') return i;
    // In 81 40 3F the step of 2 passes over the 40, so no marker is found.
    i += is_sjis_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}
