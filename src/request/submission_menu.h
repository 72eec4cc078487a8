// The submission menu: send, save under a typed name, next form, or quit, for a completed
// form. The request files are written by request/order_files; what becomes of a send's answer
// is the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "common/form_format.h"
#include "common/step.h"
#include "request/field_table.h"
#include "request/form_bodies.h"

// Offers send and view, save, next form and quit for a completed form (`encoding`: the
// body's, by the form's enctype). Returns kGoOn when the user chose the next form, kAnswered
// once the form was sent (the table is freed for both); save and quit end the program.
Step submission_menu(FieldTable* table, const std::string& url, FormMethod method,
                     FormEncoding encoding = FormEncoding::kUrlencoded);
