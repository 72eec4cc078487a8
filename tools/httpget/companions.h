// The files an order file may name: its own companions only. An order NAME names NAME.hed,
// NAME.bod and NAME.jar (its request header, its body, its cookie jar) and the response files
// __HEAD__ and __BODY__, all beside it; httpget opens these and nothing else, so that no order
// can upload or overwrite another file (../.ssh/id_ed25519, /proc/self/environ, another
// order's body). Looks at directories to compare them; opens no file.
#pragma once

#include <cstddef>

// True when an order line's `value` names the companion `order_path` + `suffix`: its last
// component is the order's own last component with the suffix, and what stands before it,
// if anything, is the order's own directory (the same directory however it is written, so
// that an order vorna saved under a typed path still sends from where it was saved).
bool names_own_companion(const char* value, const char* order_path, const char* suffix);

// Writes the path of the file `name` beside the order file `order_path` into `out`: `name` in
// the order's directory. False when it does not fit in `size` bytes.
bool beside_order(const char* order_path, const char* name, char* out, std::size_t size);
