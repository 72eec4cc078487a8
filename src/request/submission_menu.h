// The submission menu: send, save under a typed name, next form, or quit, for a completed
// form. The request files are written by request/order_files; what becomes of a send's answer
// is the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "request/field_table.h"
#include "request/form_bodies.h"

// What submission_menu returns after a send: the answer stands in the response files. A byte
// that no navigation key has, so that it travels up through play_form unmistaken.
inline constexpr std::uint8_t kMenuAnswered = 254;

// Offers send and view, save, next form and quit for a completed form (`encoding`: the
// body's, by the form's enctype). Returns 0 when the user chose the next form, kMenuAnswered
// once the form was sent (the table is freed for both); save and quit end the program.
std::uint8_t submission_menu(FieldTable* table, const std::string& url, std::uint8_t method,
                             FormEncoding encoding = FormEncoding::kUrlencoded);
