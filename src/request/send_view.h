// Sending and viewing: hands an order file to httpget, which leaves the response in __HEAD__
// and __BODY__, then replaces the program by esewww opened on them.
#pragma once

// Runs httpget on the order file `name` and waits; returns only when it succeeded.
void send_order(const char* name);

// send_order, then replaces the program by the browser. Never returns.
[[noreturn]] void send_and_view(const char* name);
