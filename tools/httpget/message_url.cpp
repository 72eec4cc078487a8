/*
 * Copies a message text through and shortens the URLs it meets on the way. The scan looks for
 * "://", walks back over the scheme and forward to the next blank, and hands that span to
 * append_url; the text between spans is copied as it stands.
 */
#include "message_url.h"

#include <cstring>

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_scheme_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Appends the URL text[begin, end), whose "://" stands at `mark`, without its secrets.
void append_url(std::string& out, const char* text, std::size_t begin, std::size_t mark,
                std::size_t end) {
  std::size_t authority = mark + 3;
  std::size_t authority_end = authority;
  while (authority_end < end && !std::strchr("/?#", text[authority_end])) authority_end++;
  std::size_t host = authority;  // after the last '@' of the authority: userinfo comes before
  for (std::size_t k = authority; k < authority_end; k++)
    if (text[k] == '@') host = k + 1;
  std::size_t path_end = authority_end;
  while (path_end < end && text[path_end] != '?' && text[path_end] != '#') path_end++;
  out.append(text + begin, authority - begin);
  out.append(text + host, path_end - host);
  if (path_end < end && text[end - 1] == ':') out += ':';
}

}  // namespace

std::string without_url_secrets(const char* text) {
  std::string out;
  std::size_t len = std::strlen(text);
  std::size_t i = 0;
  while (i < len) {
    const char* found = std::strstr(text + i, "://");
    if (found == nullptr) break;
    std::size_t mark = static_cast<std::size_t>(found - text);
    std::size_t begin = mark;
    while (begin > i && is_scheme_char(text[begin - 1])) begin--;
    while (begin < mark && !is_letter(text[begin])) begin++;  // a scheme begins with a letter
    std::size_t end = mark + 3;
    while (end < len && !is_blank(text[end])) end++;
    out.append(text + i, begin - i);
    if (begin == mark)
      out.append(text + mark, end - mark);  // no scheme before it: no URL
    else
      append_url(out, text, begin, mark, end);
    i = end;
  }
  out.append(text + i, len - i);
  return out;
}
