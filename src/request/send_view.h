// Sending and viewing: hands an order file to httpget, which leaves the response in __HEAD__
// and __BODY__, the URL it came from in __URL___ and the cookies in the order's jar, keeps that
// jar as the run's (tmp_jar.$$$) and removes the request files; and replaces the program by
// esewww opened on the response. Touches the response files (made free before the send), the
// request files and the run's jar.
#pragma once

#include <string>

// Makes sure the response can be stored, runs httpget on the order file `name` and waits,
// after a send moves the order's jar to the run's, then removes the request files listed in
// signal_cleanup. Returns only when the send succeeded; a
// request sent whose answer could not be stored ends with kTextSentNotStored.
void send_order(const char* name);

// Replaces the program by the browser, opened on the response files, with `base_url` (the
// URL the answer came from; "" when it is not known) as the base of the answer's links. Never
// returns.
[[noreturn]] void view_answer(const std::string& base_url);
