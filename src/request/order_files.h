// The order file writer: the order file order_name ("__ORDER_" or a typed name), its ".jar"
// cookie jar (a copy of the run's, tmp_jar.$$$) and, for POST, its ".bod" body file and ".hed"
// header file, all created owner-only; the table's pairs as an application/x-www-form-urlencoded
// query, or for POST in the form's enctype (form_bodies.h). The page (form_target) gives the
// order's Referer line and the Origin of a POST. Owns order_state.
#pragma once

#include <cstdio>
#include <string>

#include "common/form_format.h"
#include "request/field_table.h"
#include "request/form_bodies.h"

// The order file's name when the request is sent rather than saved under a typed name.
inline constexpr char kDefaultOrderName[] = "__ORDER_";

struct OrderState {
  std::string order_name;  // the order file's base name: "__ORDER_", or the name typed at the
                           // save prompt, as typed
};
extern OrderState order_state;

// Puts the order file's name back to "__ORDER_".
void reset_order_state();

// Writes the order file order_name for a request to `url`, its jar and, for POST, its body
// in `encoding` and its header. Ends the program with a message naming the file when one
// cannot be created or written whole (removing those it made), and before any file is made
// when `url` is longer than kMaxUrl. The files stay listed in signal_cleanup: the caller
// clears the list once they are to stay (a save) or removes them once they are sent.
void write_order_files(FieldTable* table, const std::string& url, FormMethod method,
                       FormEncoding encoding = FormEncoding::kUrlencoded);

// Writes the table's pairs as an application/x-www-form-urlencoded query to `out`.
void write_query(FieldTable* table, std::FILE* out);

// Writes `text` url-encoded to `out`: letters and digits as they are, a blank as '+', every
// other byte as %XX.
void url_encode(const char* text, std::FILE* out);
