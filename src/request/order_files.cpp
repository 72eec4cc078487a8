#include "request/order_files.h"

#include <cstring>

#include "common/order_format.h"
#include "common/texts.h"
#include "platform/file_copy.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "platform/signal_cleanup.h"
#include "request/file_error.h"
#include "request/form_target.h"
#include "request/url_resolve.h"

OrderState order_state = {"__ORDER_"};

void reset_order_state() {
  order_state = {};
  std::memcpy(order_state.order_name, kDefaultOrderName, sizeof kDefaultOrderName);
}

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_alnum(unsigned char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The request files hold the query, typed passwords included, and the working directory may
// be shared: each is made afresh, owner-only, never written through a link, a FIFO or another
// user's file left under its name. When that cannot be done nothing is written at all.
// Each file made is listed for removal until the caller finishes with it (signal_cleanup): a
// request that a signal, a fatal error or a full disk cuts short is never left half written.
std::FILE* create_request_file(const char* name) {
  std::FILE* file = fresh_file_stream(name);
  if (!file) fatal_file_error(kTextCannotCreate, name);
  (void)signal_cleanup_add(name);
  return file;
}

// A write error stays on the stream until it is flushed and closed, so checking here covers
// every write to it; a file that is not whole is never reported as saved nor sent.
void finish_request_file(std::FILE* file, const char* name) {
  if (!close_written(file)) fatal_file_error(kTextCannotWrite, name);
}

// The URL comes from the page: a line end or other control byte in it would add lines of its
// own to the order file, so those bytes (and blanks) are written as %XX.
void write_uri(const char* url, std::FILE* out) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p; ++p) {
    if (*p < 0x21 || *p == 0x7F)
      std::fprintf(out, "%%%02X", *p);
    else
      std::fputc(*p, out);
  }
}

// order_name followed by a suffix (".bod", ".hed" or ".jar"); the menu has refused names
// longer than kMaxOrderName, so each fits in kTextSize.
void companion_name(char (&out)[kTextSize], const char* suffix) {
  std::size_t len = strnlen(order_state.order_name, kMaxOrderName);
  std::memcpy(out, order_state.order_name, len);
  std::memcpy(out + len, suffix, kSuffixLength + 1);
}

// The order's cookie jar: the cookies the fetch of the page collected (none for a page read
// from a file), which httpget sends with the request and updates with what the answers set.
void write_cookie_jar() {
  char name[kTextSize];
  companion_name(name, kJarSuffix);
  std::FILE* jar = create_request_file(name);
  if (copy_regular_file(kCookieJarFile, jar) < 0) fatal_file_error(kTextCannotWrite, name);
  finish_request_file(jar, name);
}

// The body file and the header file of a POST: the body as the form's enctype has it, and
// the header lines a browser sends with it, its Content-Type and the page's Origin.
void write_entity(FieldTable* table, FormEncoding encoding) {
  char name[kTextSize];
  char boundary[kBoundarySize] = "";
  if (encoding == FormEncoding::kMultipart) choose_boundary(table, boundary);
  companion_name(name, kBodySuffix);
  std::FILE* body = create_request_file(name);
  if (encoding == FormEncoding::kMultipart)
    write_multipart(table, boundary, body);
  else if (encoding == FormEncoding::kTextPlain)
    write_text_plain(table, body);
  else
    write_query(table, body);
  finish_request_file(body, name);
  companion_name(name, kHeaderSuffix);
  std::FILE* header = create_request_file(name);
  write_content_type(encoding, boundary, header);
  char origin[kUrlSize];
  page_origin(form_target.page_argument, origin, sizeof origin);
  std::fprintf(header, "Origin: %s\r\n", origin);
  finish_request_file(header, name);
}

}  // namespace

void write_order_files(FieldTable* table, const char* url, bool post, FormEncoding encoding) {
  std::FILE* order = create_request_file(order_state.order_name);
  std::fprintf(order, "%s: %s\r\n", kOrderMethod, post ? "POST" : "GET");
  if (post) {
    std::fprintf(order, "%s: %s%s\r\n", kOrderRequestHeader, order_state.order_name,
                 kHeaderSuffix);
    std::fprintf(order, "%s: %s%s\r\n", kOrderRequestBody, order_state.order_name,
                 kBodySuffix);
  }
  std::fprintf(order, "%s: %s%s\r\n", kOrderCookieJar, order_state.order_name, kJarSuffix);
  if (is_url(form_target.page_argument)) {  // a page read from a file sends no Referer
    std::fprintf(order, "%s: ", kOrderReferer);
    write_uri(form_target.page_argument, order);
    std::fputs("\r\n", order);
  }
  std::fprintf(order, "%s: %s\r\n", kOrderResponseHeader, kResponseHeaderFile);
  std::fprintf(order, "%s: %s\r\n", kOrderResponseBody, kResponseBodyFile);
  std::fprintf(order, "%s: ", kOrderUri);
  write_uri(url, order);
  if (post) {
    write_entity(table, encoding);
  } else {  // a GET form's answers are its URL's query, whatever its enctype
    std::fputc('?', order);
    write_query(table, order);
  }
  write_cookie_jar();
  std::fputs("\r\n", order);
  finish_request_file(order, order_state.order_name);
}

void url_encode(const char* text, std::FILE* out) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (is_alnum(*p))
      std::fputc(*p, out);
    else if (*p == ' ')
      std::fputc('+', out);
    else
      std::fprintf(out, "%%%02X", *p);
  }
}

void write_query(FieldTable* table, std::FILE* out) {
  field_table_rewind(table);
  bool first = true;
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0) {
    if (!first) std::fputc('&', out);
    first = false;
    url_encode(name, out);
    std::fputc('=', out);
    url_encode(value, out);
  }
}
