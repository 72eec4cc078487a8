#include "request/form_bodies.h"

#include <cstring>
#include <random>

namespace {

constexpr char kBoundaryLead[] = "----vornaFormBoundary";
constexpr std::size_t kBoundaryRandom = 16;
static_assert(sizeof kBoundaryLead - 1 + kBoundaryRandom < kBoundarySize);

void make_boundary(char (&boundary)[kBoundarySize], std::random_device& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::size_t len = sizeof kBoundaryLead - 1;
  std::memcpy(boundary, kBoundaryLead, len);
  for (std::size_t i = 0; i < kBoundaryRandom; ++i)
    boundary[len++] = kLetters[random() % (sizeof kLetters - 1)];
  boundary[len] = '\0';
}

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
      if (*p == '\r' && p[1] == '\n') ++p;
      std::fputs(escape_name ? "%0D%0A" : "\r\n", out);
    } else if (*p == '"' && escape_name) {
      std::fputs("%22", out);
    } else {
      std::fputc(*p, out);
    }
  }
}

}  // namespace

FormEncoding form_encoding(std::uint8_t enctype_letter) {
  switch (enctype_letter) {
    case 'm': return FormEncoding::kMultipart;
    case 't': return FormEncoding::kTextPlain;
    default: return FormEncoding::kUrlencoded;
  }
}

void choose_boundary(FieldTable* table, char (&boundary)[kBoundarySize]) {
  std::random_device random;
  do make_boundary(boundary, random);
  while (table_holds(table, boundary));
}

void write_content_type(FormEncoding encoding, const char* boundary, std::FILE* out) {
  switch (encoding) {
    case FormEncoding::kMultipart:
      std::fprintf(out, "Content-Type: multipart/form-data; boundary=%s\r\n", boundary);
      break;
    case FormEncoding::kTextPlain: std::fputs("Content-Type: text/plain\r\n", out); break;
    case FormEncoding::kUrlencoded:
      std::fputs("Content-Type: application/x-www-form-urlencoded\r\n", out);
      break;
  }
}

void write_multipart(FieldTable* table, const char* boundary, std::FILE* out) {
  field_table_rewind(table);
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0) {
    std::fprintf(out, "--%s\r\nContent-Disposition: form-data; name=\"", boundary);
    write_normalized(name, true, out);
    std::fputs("\"\r\n\r\n", out);
    write_normalized(value, false, out);
    std::fputs("\r\n", out);
  }
  std::fprintf(out, "--%s--\r\n", boundary);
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
