// The page, made ready for the scan: a local page checked (a regular file, none of vorna's own
// working files), a URL fetched by httpget (the URL it came from after redirects read from
// tmp_loc.$$$, its Content-Type from tmp_typ.$$$, its cookies left in tmp_jar.$$$), the code
// its byte order mark or HTTP header names taken, its code guessed and the page converted to
// Shift-JIS by nkf. Writes tmp_url.$$$ and tmp_txt.$$$ anew (httpget and nkf write into
// them) and removes what an earlier fetch left.
#pragma once

#include "request/working_files.h"  // kConvertedPage, kFetchedPage

// Makes form_target.page_argument ready as kConvertedPage: fetched first when `url` is set.
// Sets guessed_charset, charset_code and charset_locked when the page names its code before
// its markup, and for a URL that was redirected points page_argument at the URL the page
// came from. Ends the program with the step's message when a step fails.
void prepare_page(bool url);
