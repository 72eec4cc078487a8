// The definitions of the system's texts, from their one list.
#include "common/texts.h"

#define VORNA_TEXT(name, readable, bytes) const char name[] = bytes;
#include "common/text_list.h"
#undef VORNA_TEXT
