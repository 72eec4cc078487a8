// Cookie jar files: the cookies of libcurl's cookie engine in its Netscape format, one cookie a
// line (domain, subdomains, path, Secure, expiry, name, value, tab-separated), under a comment
// header. A jar is read line by line into the engine (CURLOPT_COOKIELIST) and written from it
// (CURLINFO_COOKIELIST) through an output file (output_file.h): created anew beside its
// name, owner-only, renamed into place. libcurl's own jar writing is not used: it opens the
// name for writing first, and so through a link planted there. Touches the jar file only.
#pragma once

#include <curl/curl.h>

#include <cstddef>

#include "output_file.h"

inline constexpr std::size_t kMaxCookieJar = 4u << 20;  // bytes of a jar file read

// Reads the jar file `path` (a regular file of at most kMaxCookieJar bytes) into `lines`: its
// cookie lines, comments and blank lines left out. 0, or -1 with a reason (`lines` then
// holds nothing); the caller frees the list with curl_slist_free_all.
int cookie_jar_read(const char* path, curl_slist** lines, char* reason, std::size_t reason_size);

// Writes `cookies` (lines as libcurl lists them, nullptr for none) as the jar file `path`.
// 0, or -1 with a reason; the file under the name is then as it was.
int cookie_jar_write(const char* path, const curl_slist* cookies, char* reason,
                     std::size_t reason_size);

// The same in two steps, for a jar that a request updates: cookie_jar_open makes the jar's
// temporary file and checks its name before the request is sent (0, or -1 with a reason);
// cookie_jar_finish writes the cookies into it and puts it in place (0, or -1 with a reason,
// the jar then as it was). An open jar that is not finished is dropped by output_discard.
int cookie_jar_open(OutputFile* jar, const char* path, char* reason, std::size_t reason_size);
int cookie_jar_finish(OutputFile* jar, const curl_slist* cookies, char* reason,
                      std::size_t reason_size);
