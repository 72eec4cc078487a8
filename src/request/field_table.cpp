// Stand-in until the request builder lands.
#include "request/field_table.h"

FieldTable field_table = {nullptr, 0};
