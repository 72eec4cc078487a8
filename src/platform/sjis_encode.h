// Characters into Shift-JIS as nkf converts a page: glibc's CP932 where it agrees with nkf,
// nkf's own choice where it does not (U+00A5, half-width katakana, ...), and `&#N;` for what
// Shift-JIS lacks, as a browser sends it. Owns one iconv descriptor; touches no file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Shift-JIS bytes of `c` into `out`; returns their number, 0 when Shift-JIS lacks it.
std::size_t sjis_of_char(char32_t c, char out[2]);

// `c` in Shift-JIS, or `&#N;` (N decimal) when Shift-JIS lacks it, appended to `out`.
void append_sjis_or_reference(char32_t c, std::string& out);

// UTF-8 text in Shift-JIS, every character Shift-JIS lacks as `&#N;`; bytes that are no
// UTF-8 stand for U+FFFD, as a browser decodes them.
std::string sjis_with_references(std::string_view utf8);

// Closes the descriptor (a later call opens it again).
void reset_sjis_encode();
