// The page, made ready for the scan: a local page checked (a regular file, none of vorna's own
// working files), a URL fetched by httpget (the URL it came from after redirects read from
// tmp_loc.$$$, its Content-Type from tmp_typ.$$$, its cookies left in tmp_jar.$$$), the code
// its byte order mark, HTTP header or first meta tag names taken, named for the guess of its
// code and converted to Shift-JIS by nkf, unless it is UTF-8: that is scanned as it came. Writes tmp_url.$$$ and tmp_txt.$$$ anew (httpget and nkf
// write into them) and removes what an earlier fetch left.
#pragma once

#include "request/working_files.h"  // kConvertedPage, kFetchedPage

// Makes form_target.page_argument ready as kConvertedPage: fetched first when `url` is set.
// Sets charset_code and charset_locked when the page names its code before its markup, names
// the page for the guess of its code (set_guess_page), and for a URL that was redirected
// points page_argument at the URL the page came from. A URL longer than kMaxUrl is refused
// before anything runs; every step that fails ends the program with its message.
void prepare_page(bool url);

// The file the scan reads after prepare_page: kConvertedPage, or the page itself (the fetched
// kFetchedPage or the local file) when it is UTF-8 and was not converted.
const char* page_to_scan();
