// Sending and viewing: hands an order file to httpget, which leaves the response in __HEAD__
// and __BODY__ and the cookies in the order's jar, keeps that jar as the run's (tmp_jar.$$$),
// removes the request files, then replaces the program by esewww opened on the response.
// Touches the response files (made free before the send), the request files and the run's jar.
#pragma once

// Makes sure the response can be stored, runs httpget on the order file `name` and waits,
// after a send moves the order's jar to the run's, then removes the request files listed in
// signal_cleanup. Returns only when the send succeeded; a
// request sent whose answer could not be stored ends with kTextSentNotStored.
void send_order(const char* name);

// send_order, then replaces the program by the browser. Never returns.
[[noreturn]] void send_and_view(const char* name);
