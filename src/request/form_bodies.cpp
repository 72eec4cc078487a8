/*
 * Turns the pairs of a field table into a request body and the Content-Type line that announces
 * it. The encoding comes from the form's enctype; for multipart a boundary is chosen first, since
 * the header line and the body must carry the same one. Each walk moves the table's single
 * walk_pos, so it starts with a rewind and cannot be nested in another walk of the same table. For
 * urlencoded only the header line is written here.
 */
#include "request/form_bodies.h"

#include <cstring>
#include <random>

namespace {

constexpr char kBoundaryLead[] = "----vornaFormBoundary";
constexpr std::size_t kBoundaryRandom = 16;

std::string make_boundary(std::random_device& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string boundary = kBoundaryLead;
  // sizeof counts the closing NUL, so the index is taken modulo 63 - 1 = 62 and lands on a letter
  // or digit.
  for (std::size_t i = 0; i < kBoundaryRandom; ++i)
    boundary += kLetters[random() % (sizeof kLetters - 1)];
  return boundary;
}

// Searching the texts as stored is enough: a boundary has no quote, '%' or line break, so the
// rewriting in write_normalized cannot create one. A match leaves the walk part-way.
bool table_holds(FieldTable* table, const char* text) {
  field_table_rewind(table);
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0)
    if (std::strstr(name, text) != nullptr || std::strstr(value, text) != nullptr) return true;
  return false;
}

// Writes `text` with every line break (CR LF, a lone CR, a lone LF) as CR LF; in a part's
// name (`escape_name`) the quote and the line break's bytes are written %22, %0D and %0A.
void write_normalized(const char* text, bool escape_name, std::FILE* out) {
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      // CR LF counts as one break; p[1] is at worst the closing NUL.
      if (*p == '\r' && p[1] == '\n') ++p;
      std::fputs(escape_name ? "%0D%0A" : "\r\n", out);
    } else if (*p == '"' && escape_name) {
      std::fputs("%22", out);
    } else {
      std::fputc(*p, out);
    }
  }
}

// `text` is `lower` (a lower-case ASCII word) in any case of its ASCII letters, whole: as an
// enumerated attribute is matched, never by the locale's idea of case.
bool ascii_equal_folded(const std::string& text, const char* lower) {
  // Equal lengths keep lower[i] within the word and rule out prefixes and trailing blanks.
  if (text.size() != std::strlen(lower)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

FormEncoding form_encoding(const std::string& enctype) {
  if (ascii_equal_folded(enctype, "multipart/form-data")) return FormEncoding::kMultipart;
  if (ascii_equal_folded(enctype, "text/plain")) return FormEncoding::kTextPlain;
  return FormEncoding::kUrlencoded;
}

std::string choose_boundary(FieldTable* table) {
  std::random_device random;
  std::string boundary;
  do boundary = make_boundary(random);
  while (table_holds(table, boundary.c_str()));
  return boundary;
}

void write_content_type(FormEncoding encoding, const std::string& boundary, std::FILE* out) {
  switch (encoding) {
    case FormEncoding::kMultipart:
      std::fprintf(out, "Content-Type: multipart/form-data; boundary=%s\r\n", boundary.c_str());
      break;
    case FormEncoding::kTextPlain: std::fputs("Content-Type: text/plain\r\n", out); break;
    case FormEncoding::kUrlencoded:
      std::fputs("Content-Type: application/x-www-form-urlencoded\r\n", out);
      break;
  }
}

void write_multipart(FieldTable* table, const std::string& boundary, std::FILE* out) {
  field_table_rewind(table);
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0) {
    std::fprintf(out, "--%s\r\nContent-Disposition: form-data; name=\"", boundary.c_str());
    write_normalized(name, true, out);
    std::fputs("\"\r\n\r\n", out);
    write_normalized(value, false, out);
    // This line end belongs to the next delimiter, not to the value.
    std::fputs("\r\n", out);
  }
  // Written outside the loop, so an empty table still gives a closed body.
  std::fprintf(out, "--%s--\r\n", boundary.c_str());
}

void write_text_plain(FieldTable* table, std::FILE* out) {
  field_table_rewind(table);
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0) {
    write_normalized(name, false, out);
    std::fputc('=', out);
    write_normalized(value, false, out);
    std::fputs("\r\n", out);
  }
}
