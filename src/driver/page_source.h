// The page, made ready for the scan: a local page checked (a regular file, none of vorna's own
// working files), a URL fetched by httpget (the URL it came from after redirects read from
// tmp_loc.$$$, its Content-Type from tmp_typ.$$$, its cookies left in tmp_jar.$$$), the code
// its byte order mark, HTTP header or first meta tag names taken, named for the guess of its
// code and converted to Shift-JIS by nkf, unless it is UTF-8: that is scanned as it came; later
// in the run, the answer of a send the same way. Writes tmp_url.$$$ and tmp_txt.$$$ anew
// (httpget and nkf write into them) and removes what an earlier fetch left.
#pragma once

#include <string>

#include "request/working_files.h"  // kConvertedPage, kFetchedPage

// Makes form_target.page_argument ready as kConvertedPage: fetched first when `url` is set.
// Sets charset_code and charset_locked when the page names its code before its markup, names
// the page for the guess of its code (set_guess_page), and for a URL that was redirected
// points page_argument at the URL the page came from. A URL longer than kMaxUrl is refused
// before anything runs; every step that fails ends the program with its message.
void prepare_page(bool url);

// Makes the answer of a send (kResponseBodyFile) ready for the scan, the run's page from now
// on: page_argument points at `url`, the URL it came from; its code is found anew, from its
// byte order mark, the charset of `content_type`, its Content-Type, or a UTF-8 meta tag among
// its first bytes (else by the scan and the question); a UTF-8 answer is scanned as it came,
// another converted. False when it cannot be converted: the answer is then only to be shown.
bool prepare_answer_page(const std::string& url, const std::string& content_type);

// The file the scan reads after prepare_page or prepare_answer_page: kConvertedPage, or the
// page itself (kFetchedPage, the local file or kResponseBodyFile) when it is UTF-8 and was not
// converted.
const char* page_to_scan();

// UTF8 was chosen at the kanji-code question of a page that was converted
// (charset_rescan_utf8): from now on the page is scanned as it came, its code UTF-8 and locked.
void take_page_as_utf8();
