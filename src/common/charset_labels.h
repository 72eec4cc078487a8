// What names a code outside the page's text, as browsers read it: a byte order mark at the
// start of the page, the charset parameter of the HTTP Content-Type header, and a form's
// accept-charset, by the encoding labels browsers know. Pure: owns nothing, touches nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// The code of a byte order mark at the start of `bytes`: UTF-8 for EF BB BF, and for the
// UTF-16 marks too, since a form on a UTF-16 page is sent in UTF-8; kCharsetUnknown for none.
std::int16_t charset_of_bom(const unsigned char* bytes, std::size_t len);

// The code an encoding label names (Shift_JIS, sjis, windows-31j, EUC-JP, ISO-2022-JP,
// UTF-8, ... in any case, blanks around it ignored), kCharsetUnknown for a label of none of
// them (ISO-8859-1, an unknown or empty label).
std::int16_t charset_of_label(const char* label, std::size_t len);

// The code the charset parameter of a Content-Type value names ("text/html; charset=EUC-JP",
// quoted or not), kCharsetUnknown when it has none or names no code of ours.
std::int16_t charset_of_content_type(const char* value);

// The code a form's accept-charset names: its first label (labels go between blanks or
// commas, in any case) that names one of our codes; kCharsetUnknown when none does.
std::int16_t charset_of_accept_charset(const char* accept_charset);

// The bytes of a page's start that a browser looks through for a meta charset before it
// decodes the page.
inline constexpr std::size_t kPrescanBytes = 1024;

// The code the first meta tag among `bytes` (the page's first kPrescanBytes) names, read as a
// browser's prescan reads it: a charset attribute, or the charset of the content of a meta tag
// with an http-equiv; comments are passed over. kCharsetUnknown when none names one of ours.
std::int16_t charset_of_meta_prescan(const unsigned char* bytes, std::size_t len);
