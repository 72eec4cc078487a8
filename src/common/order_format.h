// The order file, as vorna writes it and httpget reads it: CR LF lines "Name: value" naming
// the method, the request entity files (POST), the response files and the URI; and the two
// files httpget stores the response in, which the browser is opened on.
#pragma once

// The field names of the order file's lines; ": " and the value follow each.
inline constexpr char kOrderMethod[] = "Method";
inline constexpr char kOrderRequestHeader[] = "Request-Entity-Header";
inline constexpr char kOrderRequestBody[] = "Request-Entity-Body";
inline constexpr char kOrderResponseHeader[] = "Response-Header";
inline constexpr char kOrderResponseBody[] = "Response-Entity-Body";
inline constexpr char kOrderUri[] = "URI";

// The file in the current directory into which httpget's fetch writes the URL of the final
// answer after redirects: the URL's bytes alone, no line end. vorna resolves actions against it.
inline constexpr char kLocationFile[] = "tmp_loc.$$$";

// The response files in the current directory: its header and its body.
inline constexpr char kResponseHeaderFile[] = "__HEAD__";
inline constexpr char kResponseBodyFile[] = "__BODY__";

// httpget's exit status for an order whose request went out but whose answer could not be
// stored (a response file that cannot be written): sending it again would send it twice.
inline constexpr int kExitAnswerNotStored = 5;
