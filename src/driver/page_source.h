// The page, made ready for the scan: a local page checked (a regular file, none of vorna's own
// working files), a URL fetched by httpget (the URL it came from after redirects read from
// tmp_loc.$$$), named for the guess of its code and converted to Shift-JIS by nkf. Writes
// tmp_url.$$$ and tmp_txt.$$$ anew (httpget and nkf write into them).
#pragma once

// The page in Shift-JIS, as nkf wrote it: what the scan reads.
inline constexpr char kConvertedPage[] = "tmp_txt.$$$";
// The page as httpget fetched it.
inline constexpr char kFetchedPage[] = "tmp_url.$$$";

// Makes form_target.page_argument ready as kConvertedPage: fetched first when `url` is set.
// Names the page for the guess of its code (set_guess_page), and for a URL that was
// redirected points page_argument at the URL the page came from. A URL longer than kMaxUrl is
// refused before anything runs; every step that fails ends the program with its message.
void prepare_page(bool url);
