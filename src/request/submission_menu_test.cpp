#include "request/submission_menu.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "common/texts.h"
#include "request/order_files.h"
#include "request/request_test_support.h"

namespace request_test {
namespace {

using Argv = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr char kHeaderFile[] = "Content-Type: application/x-www-form-urlencoded\r\n";

std::string get_order(const std::string& uri) {
  return "Method: GET\r\nResponse-Header: __HEAD__\r\nResponse-Entity-Body: __BODY__\r\nURI: " +
         uri + "\r\n";
}

std::string post_order(const std::string& name, const std::string& uri) {
  return "Method: POST\r\nRequest-Entity-Header: " + name + ".hed\r\nRequest-Entity-Body: " +
         name + ".bod\r\nResponse-Header: __HEAD__\r\nResponse-Entity-Body: __BODY__\r\nURI: " +
         uri + "\r\n";
}

std::string menu_output() { return std::string(kTextMenu) + kTextMenuPrompt + ">"; }
std::string save_output() { return menu_output() + kTextSaveNamePrompt + ">"; }

// Fills a table with `pairs`.
void fill(FieldTable* table, const Pairs& pairs) {
  ASSERT_EQ(field_table_create(table), 0);
  for (const auto& [name, value] : pairs)
    ASSERT_EQ(field_table_add(table, name.c_str(), value.c_str()), 0);
}

// What url_encode or write_query writes, through a real stream.
template <typename Writer>
std::string written(Writer writer) {
  std::FILE* f = std::tmpfile();
  writer(f);
  std::rewind(f);
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(f);
  return bytes;
}

TEST(UrlEncode, OnlyLettersAndDigitsPass) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"AZaz09", "AZaz09"},
      {"a b", "a+b"},
      {"a+b", "a%2Bb"},
      {"x.y-z_w", "x%2Ey%2Dz%5Fw"},
      {"*", "%2A"},
      {"\x82\xA0", "%82%A0"},                    // Shift-JIS, upper-case digits, no sign
      {"\x93\xFA\x96\x7B", "%93%FA%96%7B"},
      {"\x1B$B", "%1B%24B"},                     // a JIS escape
      {"\x01\t\r\n\x7F\xFF", "%01%09%0D%0A%7F%FF"},
      {"%=&?/~", "%25%3D%26%3F%2F%7E"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written([&](std::FILE* f) { url_encode(c.text.c_str(), f); }), c.encoded) << c.text;
}

TEST(WriteQuery, JoinsThePairsInTableOrder) {
  struct Case {
    Pairs pairs;
    std::string query;
  } cases[] = {
      {{}, ""},
      {{{"q", "a b"}}, "q=a+b"},
      {{{"name1", "value1"}, {"name2", "value2"}}, "name1=value1&name2=value2"},
      {{{"", "x"}}, "=x"},
      {{{"q", ""}}, "q="},
      {{{"c", "1"}, {"c", "2"}, {"s", "\x82\xA0"}}, "c=1&c=2&s=%82%A0"},
  };
  for (const Case& c : cases) {
    FieldTable table = {false, {}, 0};
    fill(&table, c.pairs);
    EXPECT_EQ(written([&](std::FILE* f) { write_query(&table, f); }), c.query);
    // A second query of the same table starts again at its first pair.
    EXPECT_EQ(written([&](std::FILE* f) { write_query(&table, f); }), c.query);
    field_table_free(&table);
  }
}

class SubmissionMenuTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // httpget keeps what it was sent, so the test sees the files as they were at sending.
    fake_program("httpget",
                 "n=\"${1#@}\"\n"
                 "cp \"$n\" \"$VORNA_FAKE_BIN/sent\"\n"
                 "if [ -e \"$n.bod\" ]; then cp \"$n.bod\" \"$VORNA_FAKE_BIN/sent.bod\"; fi\n"
                 ": > __HEAD__; : > __BODY__");
    fake_program("esewww", "exit 42");
  }

  // Runs the menu in a child on a table of `pairs`. A child whose menu came back exits with
  // kReturned, or with 98 when the table was not freed.
  ChildResult menu(const Pairs& pairs, const std::string& url, std::uint8_t method,
                   const std::string& input, const std::function<void()>& before = nullptr) {
    return run_child(
        [&] {
          FieldTable table = {false, {}, 0};
          fill(&table, pairs);
          if (before) before();
          submission_menu(&table, url, method);
          if (table.created) ::_exit(98);
        },
        input);
  }

  bool sent() { return !calls("httpget").empty(); }
};

// The order file byte for byte: GET in four lines with the query after "?", POST in six
// lines with the query in the body file and the header file beside it. Sending sees the
// files complete, and then the browser takes over.
TEST_F(SubmissionMenuTest, SendWritesTheOrderFilesAndViews) {
  ChildResult child = menu({{"q", "a b"}, {"n", "\x82\xA0"}}, "http://h/cgi", 0, "0\n");
  EXPECT_EQ(child.code, 42);
  EXPECT_EQ(child.out, menu_output());
  const std::string get =
      "Method: GET\r\n"
      "Response-Header: __HEAD__\r\n"
      "Response-Entity-Body: __BODY__\r\n"
      "URI: http://h/cgi?q=a+b&n=%82%A0\r\n";
  EXPECT_EQ(read_file("__ORDER_"), get);
  EXPECT_EQ(read_file(bin_ + "/sent"), get);
  EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@__ORDER_"}}));
  EXPECT_EQ(calls("esewww"),
            (std::vector<Argv>{{"esewww.exe", "file:///__BODY__", "-R__HEAD__"}}));

  for (const char* name : {"__ORDER_", "__HEAD__", "__BODY__"}) ::unlink(name);
  forget_calls("httpget");
  child = menu({{"q", "a b"}}, "http://h/cgi/post", 1, "0\n");
  EXPECT_EQ(child.code, 42);
  const std::string post =
      "Method: POST\r\n"
      "Request-Entity-Header: __ORDER_.hed\r\n"
      "Request-Entity-Body: __ORDER_.bod\r\n"
      "Response-Header: __HEAD__\r\n"
      "Response-Entity-Body: __BODY__\r\n"
      "URI: http://h/cgi/post\r\n";
  EXPECT_EQ(read_file("__ORDER_"), post);
  EXPECT_EQ(read_file("__ORDER_.bod"), "q=a+b");
  EXPECT_EQ(read_file("__ORDER_.hed"), kHeaderFile);
  EXPECT_EQ(read_file(bin_ + "/sent"), post);
  EXPECT_EQ(read_file(bin_ + "/sent.bod"), "q=a+b");
  EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@__ORDER_"}}));
}

// Saving writes under the typed name, nothing is sent, and the program ends with 0. Any
// method but 1 is GET.
TEST_F(SubmissionMenuTest, SaveWritesUnderTheTypedName) {
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  struct Case {
    std::uint8_t method;
    std::string name;
    Pairs pairs;
    std::vector<std::pair<std::string, std::string>> files;  // path and content
  } cases[] = {
      {0, "saved", {{"q", "x"}}, {{"saved", get_order("http://h/?q=x")}}},
      {2, "saved", {}, {{"saved", get_order("http://h/?")}}},
      {1,
       "my req",
       {{"a", "1"}, {"b", "2"}},
       {{"my req", post_order("my req", "http://h/")},
        {"my req.bod", "a=1&b=2"},
        {"my req.hed", kHeaderFile}}},
      {1,
       "sub/req",
       {},
       {{"sub/req", post_order("sub/req", "http://h/")},
        {"sub/req.bod", ""},
        {"sub/req.hed", kHeaderFile}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult child = menu(c.pairs, "http://h/", c.method, "1\n" + c.name + "\n");
    EXPECT_EQ(child.code, 0);
    EXPECT_EQ(child.out, save_output());
    EXPECT_EQ(child.err, "");
    for (const auto& [path, content] : c.files) {
      EXPECT_EQ(read_file(path), content) << path;
      EXPECT_EQ(mode_of(path), 0600) << path;
      ::unlink(path.c_str());
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"sub"}));
    EXPECT_FALSE(sent());
  }
}

// An older file of the name is overwritten whole and becomes the owner's only.
TEST_F(SubmissionMenuTest, OverwritesAnOlderFileOwnerOnly) {
  for (const char* name : {"__ORDER_", "__ORDER_.bod", "__ORDER_.hed"}) {
    write_file(name, std::string(500, 'o'), 0644);
    ::chmod(name, 0644);
  }
  ChildResult child = menu({{"q", "1"}}, "http://h/", 1, "0\n");
  EXPECT_EQ(child.code, 42);
  EXPECT_EQ(read_file("__ORDER_"), post_order("__ORDER_", "http://h/"));
  EXPECT_EQ(read_file("__ORDER_.bod"), "q=1");
  EXPECT_EQ(read_file("__ORDER_.hed"), kHeaderFile);
  for (const char* name : {"__ORDER_", "__ORDER_.bod", "__ORDER_.hed"})
    EXPECT_EQ(mode_of(name), 0600) << name;
}

// Names planted in the directory are replaced, never written through: a link to another
// file, a second name of another user's file. Their targets keep their bytes.
TEST_F(SubmissionMenuTest, PlantedNamesAreReplaced) {
  const std::string outside = bin_ + "/outside", shared = bin_ + "/shared";
  write_file(outside, "outside", 0666);
  write_file(shared, "shared", 0666);
  ASSERT_EQ(::symlink(outside.c_str(), "__ORDER_"), 0);
  ASSERT_EQ(::symlink(outside.c_str(), "__ORDER_.hed"), 0);
  ASSERT_EQ(::link(shared.c_str(), "__ORDER_.bod"), 0);
  ChildResult child = menu({{"pw", "secret"}}, "http://h/", 1, "0\n");
  EXPECT_EQ(child.code, 42);
  EXPECT_EQ(read_file(outside), "outside");
  EXPECT_EQ(read_file(shared), "shared");
  EXPECT_EQ(read_file("__ORDER_"), post_order("__ORDER_", "http://h/"));
  EXPECT_EQ(read_file("__ORDER_.bod"), "pw=secret");
  EXPECT_EQ(read_file("__ORDER_.hed"), kHeaderFile);
  for (const char* name : {"__ORDER_", "__ORDER_.bod", "__ORDER_.hed"}) {
    struct stat st;
    ASSERT_EQ(::lstat(name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_nlink, 1u) << name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
  }
}

// A URL from the page with line ends, blanks or other control bytes cannot add lines to the
// order file; other bytes, '%' and Shift-JIS included, stay as they are.
TEST_F(SubmissionMenuTest, ControlBytesInTheUrlAreEscaped) {
  const std::string url = "http://h/a b\r\nResponse-Header: /tmp/evil\x7F\t\x01%41\x82\xA0";
  const std::string uri = "http://h/a%20b%0D%0AResponse-Header:%20/tmp/evil%7F%09%01%41\x82\xA0";
  ChildResult child = menu({{"q", "1"}}, url, 0, "1\nget\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("get"), get_order(uri + "?q=1"));
  child = menu({{"q", "1"}}, url, 1, "1\npost\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("post"), post_order("post", uri));
}

// An empty line sends; otherwise only blanks, an optional '+' and digits whose value is 0 to 3
// choose. Anything else shows "\n再入力をどうぞ" and the menu again, until a choice comes (here
// 2, next form, or the end of the input). A line is decided whole, however long.
TEST_F(SubmissionMenuTest, MenuAnswers) {
  enum Outcome { kSend, kNext, kQuit, kRetry };
  struct Case {
    std::string input;
    Outcome outcome;
  } cases[] = {
      {"\n", kSend},
      {"0\n", kSend},
      {"+0\n", kSend},
      {"1\nsaved\n", kSend},  // saved: checked in SaveWritesUnderTheTypedName
      {"2\n", kNext},
      {" 2\n", kNext},
      {"+2\n", kNext},
      {"2", kNext},
      {"\t 02\n", kNext},
      {"00000000000000000000000002\n", kNext},
      {"3\n", kQuit},
      {"3\r\n", kQuit},
      {"03\n", kQuit},
      {"0003\n", kQuit},
      {"q\n", kRetry},
      {"Q\n", kRetry},
      {"5\n", kRetry},
      {"4\n", kRetry},
      {"-1\n", kRetry},
      {"-0\n", kRetry},
      {"- 2\n", kRetry},
      {"+\n", kRetry},
      {"++1\n", kRetry},
      {" \n", kRetry},
      {"2x\n", kRetry},
      {"3abc\n", kRetry},
      {"2 \n", kRetry},
      {"\t 02 next\n", kRetry},
      {"word\n", kRetry},
      {"99999999999999999999999999\n", kRetry},
      {"2" + std::string(100, 'x') + "\n", kRetry},
      {std::string(85, ' ') + "3\n", kQuit},  // a line is decided whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    for (const std::string& name : listing()) ::unlink(name.c_str());
    forget_calls("httpget");
    std::string input = c.outcome == kRetry ? c.input + "2\n" : c.input;
    ChildResult child = menu({{"q", "v"}}, "http://h/", 0, input);
    EXPECT_EQ(child.err, "");
    switch (c.outcome) {
      case kSend:
        if (c.input[0] == '1') {
          EXPECT_EQ(child.code, 0);
          EXPECT_EQ(read_file("saved"), get_order("http://h/?q=v"));
          break;
        }
        EXPECT_EQ(child.out, menu_output());
        EXPECT_EQ(child.code, 42);
        EXPECT_EQ(read_file("__ORDER_"), get_order("http://h/?q=v"));
        EXPECT_TRUE(sent());
        break;
      case kNext:  // returns with the table freed, nothing written
      case kRetry:  // asked again, then 2
        EXPECT_EQ(child.out, c.outcome == kNext
                                 ? menu_output()
                                 : menu_output() + kTextMenuRetry + menu_output());
        EXPECT_EQ(child.code, kReturned);
        EXPECT_TRUE(listing().empty());
        EXPECT_FALSE(sent());
        break;
      case kQuit:
        EXPECT_EQ(child.out, menu_output());
        EXPECT_EQ(child.code, 255);
        EXPECT_TRUE(listing().empty());
        EXPECT_FALSE(sent());
        break;
    }
  }
  // A wrong answer and then the end of the input: nothing is sent.
  ChildResult child = menu({{"q", "v"}}, "http://h/", 0, "q\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.out, menu_output() + kTextMenuRetry + menu_output());
  EXPECT_EQ(child.err, fatal_text(kTextInputEnded));
  EXPECT_TRUE(listing().empty());
  EXPECT_FALSE(sent());
}

// The rest of an over-long menu answer is dropped, not taken as the next answer.
TEST_F(SubmissionMenuTest, RestOfALongAnswerIsDropped) {
  ChildResult child = menu({}, "http://h/", 0, "1" + std::string(100, '2') + "\n2\n");
  EXPECT_EQ(child.code, kReturned);
  EXPECT_EQ(child.out, menu_output() + kTextMenuRetry + menu_output());
  EXPECT_TRUE(listing().empty());
}

// Standard input that ends at the menu or at the save prompt ends the program: nothing is
// written and nothing sent.
TEST_F(SubmissionMenuTest, InputEndingAtAPrompt) {
  struct Case {
    std::string input, out;
  } cases[] = {{"", menu_output()}, {"1\n", save_output()}, {"1", save_output()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ChildResult child = menu({{"q", "v"}}, "http://h/", 1, c.input);
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.out, c.out);
    EXPECT_EQ(child.err, fatal_text(kTextInputEnded));
    EXPECT_TRUE(listing().empty());
    EXPECT_FALSE(sent());
  }
}

// An empty save name is asked for again; the answers are not lost.
TEST_F(SubmissionMenuTest, AnEmptySaveNameIsAskedAgain) {
  ChildResult child = menu({{"q", "v"}}, "http://h/", 0, "1\n\n\r\nsaved\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(child.out, save_output() + kTextSaveNamePrompt + ">" + kTextSaveNamePrompt + ">");
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(read_file("saved"), get_order("http://h/?q=v"));
  EXPECT_EQ(listing(), (std::vector<std::string>{"saved"}));
}

// Names that cannot be used: longer than a file name can be, or naming a directory. The name
// is shown whole, as typed, a '%' in it included.
TEST_F(SubmissionMenuTest, SaveNamesThatCannotBeUsed) {
  ASSERT_EQ(::mkdir("a%sb", 0755), 0);
  struct Case {
    std::string typed, shown;
  } cases[] = {
      {std::string(300, 'n'), std::string(300, 'n')},
      {"a%sb", "a%sb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChildResult child = menu({{"q", "v"}}, "http://h/", 1, "1\n" + c.typed + "\n");
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, c.shown)));
    EXPECT_EQ(listing(), (std::vector<std::string>{"a%sb"}));
  }
  // The longest name whose companions are still file names takes its suffixes.
  std::string longest(251, 'n');
  ChildResult child = menu({{"q", "v"}}, "http://h/", 1, "1\n" + longest + "\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file(longest), post_order(longest, "http://h/"));
  EXPECT_EQ(read_file(longest + ".bod"), "q=v");
  EXPECT_EQ(read_file(longest + ".hed"), kHeaderFile);
}

// A request file that cannot be created is reported by its name, with its suffix; what was
// written before stays, and nothing is sent.
TEST_F(SubmissionMenuTest, RequestFileThatCannotBeCreated) {
  struct Case {
    std::string directory, input;
    std::vector<std::string> left;
  } cases[] = {
      {"__ORDER_", "0\n", {"__ORDER_"}},
      {"r", "1\nr\n", {"r"}},
      {"r.bod", "1\nr\n", {"r", "r.bod"}},
      {"r.hed", "1\nr\n", {"r", "r.bod", "r.hed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    ASSERT_EQ(::mkdir(c.directory.c_str(), 0755), 0);
    ChildResult child = menu({{"q", "v"}}, "http://h/", 1, c.input);
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, c.directory)));
    EXPECT_EQ(listing(), c.left);
    if (c.directory == "r.hed") {
      EXPECT_EQ(read_file("r.bod"), "q=v");
    }
    EXPECT_FALSE(sent());
    for (const std::string& name : listing()) {
      ::unlink(name.c_str());
      ::rmdir(name.c_str());
    }
  }
}

// A request file that cannot be written whole is neither saved (exit 0) nor sent: the program
// ends with the file's name.
TEST_F(SubmissionMenuTest, RequestFileThatCannotBeWritten) {
  // A device is never removed to make the file afresh: it is refused, and stays.
  ChildResult child = menu({{"q", "v"}}, "http://h/", 0, "1\n/dev/full\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, "/dev/full")));
  struct stat st;
  EXPECT_EQ(::lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A file size limit, with SIGXFSZ ignored so that a write past it fails with EFBIG.
  struct Case {
    const char* what;
    std::uint8_t method;
    Pairs pairs;
    std::string input, failed;
    rlim_t limit;
  } cases[] = {
      {"order file", 0, {{"q", "v"}}, "0\n", "__ORDER_", 64},
      {"saved order file", 0, {{"q", "v"}}, "1\nr\n", "r", 64},
      {"body file", 1, {{"q", std::string(200, 'v')}}, "1\nr\n", "r.bod", 150},
      {"header file", 1, {}, "1\nr\n", "r.hed", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rlim_t limit = c.limit;
    child = menu(c.pairs, "http://h/", c.method, c.input, [limit] {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl = {limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    });
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotWrite, c.failed)));
    EXPECT_FALSE(sent());
    for (const std::string& name : listing()) ::unlink(name.c_str());
  }
}

// A URL of the longest length is written whole; one byte more is refused before any file is
// made, and nothing is sent.
TEST_F(SubmissionMenuTest, TheUrlLimit) {
  const std::string url = "http://h/" + std::string(kMaxUrl - 9, 'u');
  ChildResult child = menu({{"q", "v"}}, url, 1, "1\nr\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("r"), post_order("r", url));
  for (const std::string& name : listing()) ::unlink(name.c_str());
  child = menu({{"q", "v"}}, url + "x", 1, "\n");
  EXPECT_EQ(child.code, 255);
  char message[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the system's own text
  std::snprintf(message, sizeof message, kTextUrlTooLong, kMaxUrl);
#pragma GCC diagnostic pop
  EXPECT_EQ(child.err, fatal_text(message));
  EXPECT_TRUE(listing().empty());
  EXPECT_FALSE(sent());
}

// A failed send ends with the send message; the order files stay on disk.
TEST_F(SubmissionMenuTest, FailedSendKeepsTheOrderFiles) {
  fake_program("httpget", "exit 1");
  ChildResult child = menu({{"q", "v"}}, "http://h/", 1, "\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextSendFailed));
  EXPECT_EQ(listing(), (std::vector<std::string>{"__ORDER_", "__ORDER_.bod", "__ORDER_.hed"}));
  EXPECT_EQ(read_file("__ORDER_"), post_order("__ORDER_", "http://h/"));
  EXPECT_TRUE(calls("esewww").empty());
}

}  // namespace
}  // namespace request_test
