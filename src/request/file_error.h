// The fatal report of a request file or conversion file: one of the system's texts that name
// a file with "%s", filled with the file's name. Touches no file itself.
#pragma once

// Writes `text` with its "%s" replaced by `name` (as fatal_error writes its message, the name
// unconverted) and ends the program with exit code 255.
[[noreturn]] void fatal_file_error(const char* text, const char* name);
