// The order file, as vorna writes it and httpget reads it: CR LF lines "Name: value" naming
// the method, the request entity files (POST), the cookie jar, the page the form came from,
// the response files and the URI; the companions' suffixes; the working files a fetch leaves
// for vorna; and the files httpget stores the response in, which the browser is opened on.
#pragma once

#include <cstddef>

// The field names of the order file's lines; ": " and the value follow each.
inline constexpr char kOrderMethod[] = "Method";
// The values of the Method line.
inline constexpr char kOrderGet[] = "GET";
inline constexpr char kOrderPost[] = "POST";
inline constexpr char kOrderRequestHeader[] = "Request-Entity-Header";
inline constexpr char kOrderRequestBody[] = "Request-Entity-Body";
inline constexpr char kOrderResponseHeader[] = "Response-Header";
inline constexpr char kOrderResponseBody[] = "Response-Entity-Body";
inline constexpr char kOrderUri[] = "URI";
// The order's cookie jar, NAME.jar: read before the request, updated with what the answers set.
// Orders written before it was added have no such line and need none.
inline constexpr char kOrderCookieJar[] = "Cookie-Jar";
// The URL of the page the form was on: httpget sends the Referer a browser would derive from it.
inline constexpr char kOrderReferer[] = "Referer";

// An order file NAME names only its own companions: NAME plus one of these suffixes.
inline constexpr char kBodySuffix[] = ".bod";
inline constexpr char kHeaderSuffix[] = ".hed";
inline constexpr char kJarSuffix[] = ".jar";
inline constexpr std::size_t kSuffixLength = 4;  // each of the three, without its NUL

// The file in the current directory into which httpget's fetch writes the URL of the final
// answer after redirects: the URL's bytes alone, no line end. vorna resolves actions against it.
inline constexpr char kLocationFile[] = "tmp_loc.$$$";
// The Content-Type header value of the fetched page's final answer (bytes alone, no line end,
// empty when it had none): its charset names the page's code.
inline constexpr char kContentTypeFile[] = "tmp_typ.$$$";
// The run's cookie jar: the cookies every answer of the fetch set, in libcurl's Netscape
// format; vorna copies it beside the order file it writes.
inline constexpr char kCookieJarFile[] = "tmp_jar.$$$";

// The response files, beside the order file (vorna's own in the current directory): the
// answer's header and its body; an order names no others.
inline constexpr char kResponseHeaderFile[] = "__HEAD__";
inline constexpr char kResponseBodyFile[] = "__BODY__";
// Beside them, written by every send that stored its answer: the URL the answer came from
// after redirects, its bytes alone, no line end. vorna takes it for the answer's page URL,
// and the viewer for the base of the answer's links. No order line names it.
inline constexpr char kResponseUrlFile[] = "__URL___";

// httpget's exit status for an order whose request went out but whose answer could not be
// stored (a response file that cannot be written): sending it again would send it twice.
inline constexpr int kExitAnswerNotStored = 5;
