// The save name, checked before anything is written under it: the page being filled in and
// vorna's working files are never replaced, and a file that is there already only after the
// user says yes (the answer is a line, on a terminal or a pipe). Only looks at the files.
#pragma once

#include <string>

#include "common/form_format.h"

// True when the request may be saved under `name` and its ".jar" (and, for POST, its ".bod"
// and ".hed"): none of them is the page or a working file, and none is there already or the
// user said yes to replacing it. Otherwise a message or the question has been shown and
// answered no, and the caller asks for another name. Ends the program when standard input ends.
bool save_name_may_be_used(const std::string& name, FormMethod method);
