// What of a URL a failure message may show: its scheme, host, port and path, never its
// userinfo (a password), its query (a GET form's answers) or its fragment. Owns nothing.
#pragma once

#include <string>

// `text` with every URL in it (a run of non-blank bytes that "scheme://" begins) cut down to
// what a message may show. A ':' that follows the URL's query, as in "URL: reason", stays.
std::string without_url_secrets(const char* text);
