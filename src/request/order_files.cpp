#include "request/order_files.h"

#include <cstring>

#include "common/ascii.h"
#include "common/limits.h"
#include "common/order_format.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "platform/file_copy.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "platform/signal_cleanup.h"
#include "request/form_target.h"
#include "request/url_resolve.h"

OrderState order_state = {kDefaultOrderName};

void reset_order_state() { order_state.order_name = kDefaultOrderName; }

namespace {

// The request files hold the query, typed passwords included, and the working directory may
// be shared: each is made afresh, owner-only, never written through a link, a FIFO or another
// user's file left under its name. When that cannot be done nothing is written at all.
// Each file made is listed for removal until the caller finishes with it (signal_cleanup): a
// request that a signal, a fatal error or a full disk cuts short is never left half written.
std::FILE* create_request_file(const std::string& name) {
  std::FILE* file = fresh_file_stream(name.c_str());
  if (!file) fatal_file_error(kTextCannotCreate, name.c_str());
  (void)signal_cleanup_add(name.c_str());
  return file;
}

// A write error stays on the stream until it is flushed and closed, so checking here covers
// every write to it; a file that is not whole is never reported as saved nor sent.
void finish_request_file(std::FILE* file, const std::string& name) {
  if (!close_written(file)) fatal_file_error(kTextCannotWrite, name.c_str());
}

// The URL comes from the page: a line end or other control byte in it would add lines of its
// own to the order file, so those bytes (and blanks) are written as %XX.
void write_uri(const std::string& url, std::FILE* out) {
  for (unsigned char c : url) {
    if (c < 0x21 || c == 0x7F)
      std::fprintf(out, "%%%02X", c);
    else
      std::fputc(c, out);
  }
}

// The order's cookie jar: the cookies the fetch of the page collected (none for a page read
// from a file), which httpget sends with the request and updates with what the answers set.
void write_cookie_jar() {
  const std::string name = order_state.order_name + kJarSuffix;
  std::FILE* jar = create_request_file(name);
  if (copy_regular_file(kCookieJarFile, jar) < 0) fatal_file_error(kTextCannotWrite, name.c_str());
  finish_request_file(jar, name);
}

// The body file and the header file of a POST: the body as the form's enctype has it, and
// the header lines a browser sends with it, its Content-Type and the page's Origin.
void write_entity(FieldTable* table, FormEncoding encoding) {
  const std::string boundary =
      encoding == FormEncoding::kMultipart ? choose_boundary(table) : std::string();
  const std::string body_name = order_state.order_name + kBodySuffix;
  std::FILE* body = create_request_file(body_name);
  if (encoding == FormEncoding::kMultipart)
    write_multipart(table, boundary, body);
  else if (encoding == FormEncoding::kTextPlain)
    write_text_plain(table, body);
  else
    write_query(table, body);
  finish_request_file(body, body_name);
  const std::string header_name = order_state.order_name + kHeaderSuffix;
  std::FILE* header = create_request_file(header_name);
  write_content_type(encoding, boundary, header);
  std::fprintf(header, "Origin: %s\r\n", page_origin(form_target.page_argument).c_str());
  finish_request_file(header, header_name);
}

}  // namespace

void write_order_files(FieldTable* table, const std::string& url, FormMethod method,
                       FormEncoding encoding) {
  const bool post = method == FormMethod::kPost;
  // The page's URL, which the Referer line names, was held to kMaxUrl when it was typed or
  // reached; the target is checked before anything is made.
  if (url.size() > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
  const std::string& name = order_state.order_name;
  std::FILE* order = create_request_file(name);
  std::fprintf(order, "%s: %s\r\n", kOrderMethod, post ? kOrderPost : kOrderGet);
  if (post) {
    std::fprintf(order, "%s: %s%s\r\n", kOrderRequestHeader, name.c_str(), kHeaderSuffix);
    std::fprintf(order, "%s: %s%s\r\n", kOrderRequestBody, name.c_str(), kBodySuffix);
  }
  std::fprintf(order, "%s: %s%s\r\n", kOrderCookieJar, name.c_str(), kJarSuffix);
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
  finish_request_file(order, name);
}

void url_encode(const char* text, std::FILE* out) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (is_ascii_alnum(*p))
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
