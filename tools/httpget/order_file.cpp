/*
 * Turns the text of an order file into an Order, or refuses it with a reason. order_read loads the
 * bytes into one heap buffer, collect_fields cuts that buffer into lines in place, and a table of
 * value pointers, one slot per field, carries the result through check_fields and check_files. The
 * Order's file pointers are set once these have passed. They lead to paths built from the order's
 * own name, while the referer and the URL still point into the buffer, which therefore has to
 * outlive them.
 */
#include "order_file.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/order_format.h"
#include "companions.h"
#include "output_file.h"
#include "regular_file.h"
#include "report.h"

namespace {

// The fields of an order line; the enumerators index kFieldNames.
enum Field {
  kMethod,
  kRequestHeader,
  kRequestBody,
  kCookieJar,
  kResponseHeader,
  kResponseBody,
  kReferer,
  kUri,
  kFields
};

// The names stand in the order of the enumerators; a new field needs its name at the same
// position.
const char* const kFieldNames[kFields] = {
    kOrderMethod,         kOrderRequestHeader, kOrderRequestBody, kOrderCookieJar,
    kOrderResponseHeader, kOrderResponseBody,  kOrderReferer,     kOrderUri,
};

// The file each field names, and what it must be called: the order's name and a suffix, or a
// fixed name beside it.
struct FileField {
  Field field;
  OrderFile file;
  const char* suffix;  // NAME + suffix, or nullptr
  const char* name;    // this name beside the order, when no suffix
};
// Method, Referer and URI name no file and so have no row; the response URL file has no line to
// check, so order_read builds its path itself.
const FileField kFileFields[] = {
    {kRequestHeader, kFileRequestHeader, kHeaderSuffix, nullptr},
    {kRequestBody, kFileRequestBody, kBodySuffix, nullptr},
    {kCookieJar, kFileCookieJar, kJarSuffix, nullptr},
    {kResponseHeader, kFileResponseHeader, nullptr, kResponseHeaderFile},
    {kResponseBody, kFileResponseBody, nullptr, kResponseBodyFile},
};

// Reads the whole file into a NUL-terminated heap buffer. Returns the length, or -1.
long read_order_text(const char* path, char** text, char* reason, std::size_t reason_size) {
  std::FILE* in = open_regular_file(path, "order file", reason, reason_size);
  if (in == nullptr) return -1;
  *text = static_cast<char*>(std::malloc(kMaxOrderFile + 1));
  if (*text == nullptr) {
    std::fclose(in);
    format_reason(reason, reason_size, "%s: out of memory", path);
    return -1;
  }
  // Asking for one byte more than the limit tells a file of exactly kMaxOrderFile bytes, which is
  // accepted, from a longer one. The longer one is refused before the terminator is written, so
  // that write stays inside the buffer.
  std::size_t len = std::fread(*text, 1, kMaxOrderFile + 1, in);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    format_reason(reason, reason_size, "%s: cannot read order file", path);
    return -1;
  }
  if (len > kMaxOrderFile) {
    format_reason(reason, reason_size, "%s: order file larger than %zu bytes", path, kMaxOrderFile);
    return -1;
  }
  (*text)[len] = '\0';
  return static_cast<long>(len);
}

// Splits "Name: value" in place; `value` is what follows the colon and one blank, so a file
// name that begins with a blank keeps it. Returns the field, or kFields for an unknown name.
Field split_line(char* line, char** value) {
  char* colon = std::strchr(line, ':');
  if (colon == nullptr) return kFields;
  *colon = '\0';
  *value = colon[1] == ' ' ? colon + 2 : colon + 1;
  for (int f = 0; f < kFields; f++) {
    if (strcasecmp(line, kFieldNames[f]) == 0) return static_cast<Field>(f);
  }
  return kFields;
}

// Tab is let through, and so are bytes from 0x80 up; the unsigned cast matters for those, since a
// signed char would make them negative and so less than 0x20.
bool has_control_byte(const char* line, std::size_t len) {
  for (std::size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

// Cuts the text into lines (LF, with a CR before it dropped) and files each value under its
// field. Blank lines are passed over.
int collect_fields(char* text, long len, const char* path, char* values[kFields], char* reason,
                   std::size_t reason_size) {
  char* end = text + len;
  int line_number = 0;
  for (char* line = text; line < end;) {
    char* newline =
        static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    char* line_end = newline != nullptr ? newline : end;
    char* next = newline != nullptr ? newline + 1 : end;
    line_number++;
    // One CR goes, so a second one before it, or one in mid-line, is left for has_control_byte to
    // refuse. In a last line without LF, line_end is at most the buffer's own terminator, so the
    // write below stays in bounds.
    if (line_end > line && line_end[-1] == '\r') line_end--;
    *line_end = '\0';
    std::size_t line_len = static_cast<std::size_t>(line_end - line);
    if (line_len > 0) {
      if (has_control_byte(line, line_len)) {
        format_reason(reason, reason_size, "%s: line %d holds a control byte", path, line_number);
        return -1;
      }
      char* value = nullptr;
      Field field = split_line(line, &value);
      if (field == kFields) {
        format_reason(reason, reason_size, "%s: line %d is not an order line", path, line_number);
        return -1;
      }
      // A line with an empty value also fills its slot, because the pointer is set, so a second
      // line of that field is refused too.
      if (values[field] != nullptr) {
        format_reason(reason, reason_size, "%s: line %d repeats %s", path, line_number,
                      kFieldNames[field]);
        return -1;
      }
      values[field] = value;
    }
    line = next;
  }
  return 0;
}

// The fields that every order needs, that only POST may have, and their lengths.
int check_fields(char* values[kFields], const char* path, Order* order, char* reason,
                 std::size_t reason_size) {
  if (values[kMethod] == nullptr || (std::strcmp(values[kMethod], kOrderGet) != 0 &&
                                     std::strcmp(values[kMethod], kOrderPost) != 0)) {
    format_reason(reason, reason_size, "%s: needs a line \"Method: GET\" or \"Method: POST\"",
                  path);
    return -1;
  }
  order->post = std::strcmp(values[kMethod], kOrderPost) == 0;
  const Field needed[] = {kResponseHeader, kResponseBody, kUri};
  for (Field f : needed) {
    if (values[f] == nullptr || values[f][0] == '\0') {
      format_reason(reason, reason_size, "%s: needs a line \"%s: ...\"", path, kFieldNames[f]);
      return -1;
    }
  }
  if (order->post && (values[kRequestBody] == nullptr || values[kRequestBody][0] == '\0')) {
    format_reason(reason, reason_size, "%s: a POST needs a line \"%s: ...\"", path,
                  kFieldNames[kRequestBody]);
    return -1;
  }
  if (!order->post && (values[kRequestBody] != nullptr || values[kRequestHeader] != nullptr)) {
    format_reason(reason, reason_size, "%s: request entity lines need \"Method: POST\"", path);
    return -1;
  }
  // An optional field may be left out but not left blank. The request body is not in this list:
  // the checks above have already refused it blank for POST and altogether for GET.
  const Field not_empty[] = {kRequestHeader, kCookieJar, kReferer};
  for (Field f : not_empty) {
    if (values[f] != nullptr && values[f][0] == '\0') {
      format_reason(reason, reason_size, "%s: empty %s", path, kFieldNames[f]);
      return -1;
    }
  }
  // This range depends on the order of the enumerators: kRequestHeader to kResponseBody are the
  // five file fields. A length equal to kPathSize is refused as well, since the NUL needs a byte.
  for (int f = kRequestHeader; f <= kResponseBody; f++) {
    if (values[f] != nullptr && std::strlen(values[f]) >= kPathSize) {
      format_reason(reason, reason_size, "%s: %s is too long", path, kFieldNames[f]);
      return -1;
    }
  }
  return 0;
}

// Every file the order names must be one of its own companions, and httpget uses that
// companion beside the order, whatever the line wrote before its name.
int check_files(char* values[kFields], const char* path, Order* order, char* reason,
                std::size_t reason_size) {
  for (const FileField& f : kFileFields) {
    const char* value = values[f.field];
    if (value == nullptr) continue;
    bool own = f.suffix != nullptr ? names_own_companion(value, path, f.suffix)
                                   : std::strcmp(value, f.name) == 0;
    char* to = order->paths[f.file];
    // snprintf returns the full length it wanted, so a result of kPathSize or more means the path
    // was cut. Order path "a/q" and suffix ".hed" give "a/q.hed".
    bool fits = f.suffix != nullptr ? std::snprintf(to, kPathSize, "%s%s", path, f.suffix) <
                                          static_cast<int>(kPathSize)
                                    : beside_order(path, f.name, to, kPathSize);
    if (!own) {
      if (f.suffix != nullptr)
        format_reason(reason, reason_size,
                      "%s: %s names \"%s\", not the order's own %s%s; nothing is sent", path,
                      kFieldNames[f.field], value, path, f.suffix);
      else
        format_reason(reason, reason_size, "%s: %s names \"%s\", not %s; nothing is sent", path,
                      kFieldNames[f.field], value, f.name);
      return -1;
    }
    if (!fits) {
      format_reason(reason, reason_size, "%s: %s is too long", path, kFieldNames[f.field]);
      return -1;
    }
  }
  return 0;
}

// Gives the path that check_files built, not the text of the line, and nullptr for a field the
// order did not name.
const char* file_of(char* values[kFields], Field field, Order* order, OrderFile file) {
  return values[field] != nullptr ? order->paths[file] : nullptr;
}

}  // namespace

// Clears the Order before anything can fail, so that order_free finds either nullptr or the heap
// buffer on each way out.
int order_read(const char* path, Order* order, char* reason, std::size_t reason_size) {
  *order = Order{};
  long len = read_order_text(path, &order->text, reason, reason_size);
  if (len < 0) return -1;
  // This has to look at the raw bytes before collect_fields puts NULs of its own into them.
  if (std::memchr(order->text, '\0', static_cast<std::size_t>(len)) != nullptr) {
    format_reason(reason, reason_size, "%s: order file holds a NUL byte", path);
    return -1;
  }
  char* values[kFields] = {};
  if (collect_fields(order->text, len, path, values, reason, reason_size) != 0) return -1;
  if (check_fields(values, path, order, reason, reason_size) != 0) return -1;
  if (check_files(values, path, order, reason, reason_size) != 0) return -1;
  if (!beside_order(path, kResponseUrlFile, order->paths[kFileResponseUrl], kPathSize)) {
    format_reason(reason, reason_size, "%s: the order's name is too long", path);
    return -1;
  }
  // These pointers lead into the Order itself, so a plain copy of the struct would still point at
  // the original's paths.
  order->request_header = file_of(values, kRequestHeader, order, kFileRequestHeader);
  order->request_body = file_of(values, kRequestBody, order, kFileRequestBody);
  order->cookie_jar = file_of(values, kCookieJar, order, kFileCookieJar);
  order->response_header = file_of(values, kResponseHeader, order, kFileResponseHeader);
  order->response_body = file_of(values, kResponseBody, order, kFileResponseBody);
  order->response_url = order->paths[kFileResponseUrl];
  order->referer = values[kReferer];
  order->uri = values[kUri];
  return 0;
}

// Ends the life of referer and uri as well, which point into the text; a second call is harmless,
// as free accepts nullptr.
void order_free(Order* order) {
  std::free(order->text);
  order->text = nullptr;
}
