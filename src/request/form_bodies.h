// The body of a POST request by the form's enctype, as browsers build it: the urlencoded query
// (order_files.h), multipart/form-data (one part per pair in table order, "--BOUNDARY", a
// Content-Disposition line with the name, a blank line, the value, and "--BOUNDARY--" at the
// end, every line ended by CR LF) or text/plain ("name=value" CR LF per pair). Names and values
// go as the table holds them, in the page's code; line breaks in them become CR LF, and in a
// part's name '"', CR and LF are written %22, %0D and %0A. Writes only the stream it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "request/field_table.h"

enum class FormEncoding : std::uint8_t {
  kUrlencoded,  // application/x-www-form-urlencoded: for GET always, and any other enctype
  kMultipart,   // multipart/form-data
  kTextPlain,   // text/plain
};

// The encoding of a form by its enctype attribute as browsers read it: the whole value, in
// any case of its ASCII letters, "multipart/form-data" or "text/plain"; anything else (none,
// "text/html", "multipart/form-data " with a blank) urlencoded.
FormEncoding form_encoding(const std::string& enctype);

// A boundary, a fixed lead and 16 random letters and digits as browsers make them, that stands
// in no name or value of the table, so that no part can end early.
std::string choose_boundary(FieldTable* table);

// Writes the Content-Type header line (with its CR LF) of a body in `encoding`.
void write_content_type(FormEncoding encoding, const std::string& boundary, std::FILE* out);

// Writes the table's pairs as a multipart/form-data body with `boundary`.
void write_multipart(FieldTable* table, const std::string& boundary, std::FILE* out);

// Writes the table's pairs as a text/plain body.
void write_text_plain(FieldTable* table, std::FILE* out);
