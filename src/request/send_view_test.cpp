#include "request/send_view.h"

#include <string>
#include <vector>

#include "common/texts.h"
#include "testing/request_support.h"

namespace request_test {
namespace {

using Argv = std::vector<std::string>;

class SendViewTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // httpget leaves a response (an empty body) as a successful run does; the browser shows
    // what it finds and ends with a status of its own, which becomes the program's.
    fake_program("httpget", "printf 'HTTP/1.0 200 OK\\r\\n' > __HEAD__; : > __BODY__");
    fake_program("esewww", "cp __HEAD__ \"$VORNA_FAKE_BIN/shown_head\"; exit 42");
  }
};

TEST_F(SendViewTest, SendOrderRunsHttpgetOnTheOrderFile) {
  std::string long_name(79, 'n');
  for (const std::string& name : {std::string("__ORDER_"), std::string("my order"), long_name}) {
    SCOPED_TRACE(name);
    forget_calls("httpget");
    ChildResult child = run_child([&] { send_order(name.c_str()); });
    EXPECT_EQ(child.code, kReturned);
    EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@" + name}}));
    EXPECT_TRUE(calls("esewww").empty());
  }
}

// The browser replaces the program after a successful send, also on an empty body, with the
// answer's URL as the base of its links when it is known, and its exit status is the one the
// caller sees.
TEST_F(SendViewTest, ViewAnswerReplacesTheProgramByTheBrowser) {
  struct Case {
    std::string base_url;
    Argv viewer;
  } cases[] = {
      {"", {"esewww.exe", "file:///__BODY__", "-R__HEAD__"}},
      {"https://h.example/mail/confirm.php?a=1",
       {"esewww.exe", "file:///__BODY__", "-R__HEAD__",
        "-Bhttps://h.example/mail/confirm.php?a=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base_url);
    forget_calls("httpget");
    forget_calls("esewww");
    ChildResult child = run_child([&] {
      send_order("__ORDER_");
      view_answer(c.base_url);
    });
    EXPECT_EQ(child.code, 42);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@__ORDER_"}}));
    EXPECT_EQ(calls("esewww"), (std::vector<Argv>{c.viewer}));
    EXPECT_EQ(read_file(bin_ + "/shown_head"), "HTTP/1.0 200 OK\r\n");
  }
}

// A send that fails or cannot start leaves no browser.
TEST_F(SendViewTest, FailedSendEndsWithoutBrowser) {
  struct Case {
    const char* what;
    const char* script;  // nullptr: no httpget on PATH
  } cases[] = {{"httpget fails", "exit 1"}, {"httpget is missing", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((bin_ + "/httpget").c_str());
    if (c.script) fake_program("httpget", c.script);
    std::string bin = bin_;
    ChildResult child = run_child([&] {
      ::setenv("PATH", bin.c_str(), 1);
      send_order("__ORDER_");
      view_answer("");
    });
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(kTextSendFailed));
    EXPECT_TRUE(calls("esewww").empty());
  }
}

TEST_F(SendViewTest, MissingBrowserIsReported) {
  ::unlink((bin_ + "/esewww").c_str());
  std::string bin = bin_;
  ChildResult child = run_child([&] {
    ::setenv("PATH", bin.c_str(), 1);
    send_order("__ORDER_");
    view_answer("");
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextViewerFailed));
  EXPECT_EQ(calls("httpget").size(), 1u);
}

}  // namespace
}  // namespace request_test
