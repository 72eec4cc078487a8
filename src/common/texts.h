// The system's own texts: the messages, prompts and marks it shows, as Shift-JIS bytes. Each
// is listed once, with its readable form, in text_list.h; this declares them all.
#pragma once

#define VORNA_TEXT(name, readable, bytes) extern const char name[];
#include "common/text_list.h"
#undef VORNA_TEXT
