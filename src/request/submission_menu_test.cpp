#include "request/submission_menu.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "common/order_format.h"
#include "common/texts.h"
#include "request/form_target.h"
#include "request/order_files.h"
#include "testing/request_support.h"

namespace request_test {
namespace {

constexpr FormMethod kGet = FormMethod::kGet;
constexpr FormMethod kPost = FormMethod::kPost;

using Argv = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A page read from a file: no Referer, and the Origin "null".
constexpr char kHeaderFile[] =
    "Content-Type: application/x-www-form-urlencoded\r\nOrigin: null\r\n";

std::string get_order(const std::string& name, const std::string& uri) {
  return "Method: GET\r\nCookie-Jar: " + name +
         ".jar\r\nResponse-Header: __HEAD__\r\nResponse-Entity-Body: __BODY__\r\nURI: " + uri +
         "\r\n";
}

std::string post_order(const std::string& name, const std::string& uri) {
  return "Method: POST\r\nRequest-Entity-Header: " + name + ".hed\r\nRequest-Entity-Body: " + name +
         ".bod\r\nCookie-Jar: " + name +
         ".jar\r\nResponse-Header: __HEAD__\r\nResponse-Entity-Body: __BODY__\r\nURI: " + uri +
         "\r\n";
}

// What the fake httpget saw of a POST's order file and its three companions: each a file of
// its own, owner-only; the jar empty, since a page read from a file has no cookies.
constexpr char kFourOwnFiles[] =
    "regular file 1 600\nregular file 1 600\nregular file 1 600\nregular empty file 1 600\n";

// How a child whose menu sent the form and came back with Step::kAnswered ends. The browser is
// the caller's to start: the fake one ends with 42, which no test must see.
constexpr int kAnswered = 97;

// The cookie that the fake httpget adds to the order's jar, as the answer's Set-Cookie would.
constexpr char kAnswerCookie[] = "h\tFALSE\t/\tFALSE\t0\tanswer\t1\n";

std::string menu_output() { return std::string(kTextMenu) + kTextMenuPrompt + ">"; }
std::string save_output() { return menu_output() + kTextSaveNamePrompt + ">"; }

// Fills a table with `pairs`.
void fill(FieldTable* table, const Pairs& pairs) {
  field_table_create(table);
  for (const auto& [name, value] : pairs) field_table_add(table, name.c_str(), value.c_str());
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
      {"\x82\xA0", "%82%A0"},  // Shift-JIS, upper-case digits, no sign
      {"\x93\xFA\x96\x7B", "%93%FA%96%7B"},
      {"\x1B$B", "%1B%24B"},  // a JIS escape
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
    FieldTable table = {};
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
    // httpget keeps what it was sent, and what each file was (type, links, mode), so the
    // test sees the files as they were at sending: they are gone after it. Its answer sets a
    // cookie, which it adds to the order's jar.
    fake_program("httpget",
                 "n=\"${1#@}\"\n"
                 "for f in \"$n\" \"$n.bod\" \"$n.hed\" \"$n.jar\"; do\n"
                 "  if [ -e \"$f\" ]; then\n"
                 "    cp \"$f\" \"$VORNA_FAKE_BIN/sent${f#\"$n\"}\"\n"
                 "    stat -c '%F %h %a' \"$f\" >> \"$VORNA_FAKE_BIN/sent.stat\"\n"
                 "  fi\n"
                 "done\n"
                 "printf 'h\\tFALSE\\t/\\tFALSE\\t0\\tanswer\\t1\\n' >> \"$n.jar\"\n"
                 ": > __HEAD__; : > __BODY__");
    fake_program("esewww", "exit 42");
  }

  // Runs the menu in a child on a table of `pairs`. A child whose menu came back exits with
  // kReturned, or kAnswered after a send, or with 98 when the table was not freed.
  ChildResult menu(const Pairs& pairs, const std::string& url, FormMethod method,
                   const std::string& input, const std::function<void()>& before = nullptr) {
    return run_child(
        [&] {
          FieldTable table = {};
          fill(&table, pairs);
          if (before) before();
          const Step result = submission_menu(&table, url, method);
          if (table.slots.capacity() != 0) ::_exit(98);  // not freed
          if (result == Step::kAnswered) ::_exit(kAnswered);
        },
        input);
  }

  bool sent() { return !calls("httpget").empty(); }

  // The request files left in the working directory; the answer and the run's jar stay.
  std::vector<std::string> request_files() {
    std::vector<std::string> left;
    for (const std::string& name : listing())
      if (name != "__HEAD__" && name != "__BODY__" && name != kCookieJarFile) left.push_back(name);
    return left;
  }
};

// The order file byte for byte: GET in five lines with the query after "?", POST in seven
// lines with the query in the body file and the header file beside it, and the cookie jar
// beside both. Sending sees the files complete; they are removed after it, and the menu comes
// back with the answer, the table freed.
TEST_F(SubmissionMenuTest, SendWritesTheOrderFilesAndComesBackWithTheAnswer) {
  ChildResult child = menu({{"q", "a b"}, {"n", "\x82\xA0"}}, "http://h/cgi", kGet, "0\n");
  EXPECT_EQ(child.code, kAnswered);
  EXPECT_EQ(child.out, menu_output());
  const std::string get =
      "Method: GET\r\n"
      "Cookie-Jar: __ORDER_.jar\r\n"
      "Response-Header: __HEAD__\r\n"
      "Response-Entity-Body: __BODY__\r\n"
      "URI: http://h/cgi?q=a+b&n=%82%A0\r\n";
  EXPECT_EQ(read_file(bin_ + "/sent"), get);
  EXPECT_TRUE(request_files().empty());
  EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@__ORDER_"}}));
  EXPECT_TRUE(calls("esewww").empty());

  EXPECT_EQ(read_file(bin_ + "/sent.jar"), "");  // a page read from a file has no cookies
  for (const char* name : {kCookieJarFile, "__HEAD__", "__BODY__"}) ::unlink(name);
  forget_calls("httpget");
  child = menu({{"q", "a b"}}, "http://h/cgi/post", kPost, "0\n");
  EXPECT_EQ(child.code, kAnswered);
  const std::string post =
      "Method: POST\r\n"
      "Request-Entity-Header: __ORDER_.hed\r\n"
      "Request-Entity-Body: __ORDER_.bod\r\n"
      "Cookie-Jar: __ORDER_.jar\r\n"
      "Response-Header: __HEAD__\r\n"
      "Response-Entity-Body: __BODY__\r\n"
      "URI: http://h/cgi/post\r\n";
  EXPECT_EQ(read_file(bin_ + "/sent"), post);
  EXPECT_EQ(read_file(bin_ + "/sent.bod"), "q=a+b");
  EXPECT_EQ(read_file(bin_ + "/sent.hed"), kHeaderFile);
  EXPECT_TRUE(request_files().empty());
  EXPECT_EQ(calls("httpget"), (std::vector<Argv>{{"httpget.exe", "@__ORDER_"}}));
}

// From a fetched page the order names the page for the Referer, a POST's header file carries
// the page's origin, and the jar holds the cookies the fetch left; the body is in the form's
// enctype.
TEST_F(SubmissionMenuTest, AFetchedPagesCookiesRefererOriginAndEnctype) {
  const std::string jar = "# Netscape HTTP Cookie File\nh\tFALSE\t/\tFALSE\t0\tsid\t1\n";
  write_file(kCookieJarFile, jar, 0600);
  auto from_page = [] { form_target.page_argument = "https://Page.example:8443/f?x=1 2#top"; };
  struct Case {
    FormMethod method;
    FormEncoding encoding;
    std::string body, type;
  } cases[] = {
      {kPost, FormEncoding::kUrlencoded, "q=a+b", "application/x-www-form-urlencoded"},
      {kPost, FormEncoding::kTextPlain, "q=a b\r\n", "text/plain"},
      {kPost, FormEncoding::kMultipart, "", "multipart/form-data; boundary="},
      // a GET form's answers are its query, whatever its enctype
      {kGet, FormEncoding::kMultipart, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    for (const char* name : {"r", "r.bod", "r.hed", "r.jar"}) ::unlink(name);
    ChildResult child = run_child(
        [&] {
          FieldTable table = {};
          fill(&table, {{"q", "a b"}});
          from_page();
          submission_menu(&table, "https://page.example:8443/send", c.method, c.encoding);
        },
        "1\nr\n");
    ASSERT_EQ(child.code, 0);
    const std::string referer = "Referer: https://Page.example:8443/f?x=1%202#top\r\n";
    std::string order = read_file("r");
    EXPECT_NE(order.find("Cookie-Jar: r.jar\r\n" + referer + "Response-Header: __HEAD__\r\n"),
              std::string::npos)
        << order;
    EXPECT_EQ(read_file("r.jar"), jar);
    EXPECT_EQ(mode_of("r.jar"), 0600);
    if (c.method == kGet) {
      EXPECT_NE(order.find("URI: https://page.example:8443/send?q=a+b\r\n"), std::string::npos);
      EXPECT_FALSE(exists("r.bod"));
      continue;
    }
    std::string header = read_file("r.hed");
    ASSERT_EQ(header.rfind("Content-Type: " + c.type, 0), 0u) << header;
    EXPECT_NE(header.find("\r\nOrigin: https://page.example:8443\r\n"), std::string::npos);
    if (c.encoding != FormEncoding::kMultipart) {
      EXPECT_EQ(read_file("r.bod"), c.body);
      continue;
    }
    std::string boundary = header.substr(header.find("boundary=") + 9);
    boundary.erase(boundary.find("\r\n"));
    EXPECT_EQ(read_file("r.bod"),
              "--" + boundary + "\r\nContent-Disposition: form-data; name=\"q\"\r\n\r\na b\r\n--" +
                  boundary + "--\r\n");
  }
}

// A link planted under the run's jar is not followed: the order's jar stays empty.
TEST_F(SubmissionMenuTest, APlantedJarLinkIsNotFollowed) {
  const std::string secret = bin_ + "/secret";
  write_file(secret, "h\tFALSE\t/\tFALSE\t0\tstolen\t1\n", 0600);
  ASSERT_EQ(::symlink(secret.c_str(), kCookieJarFile), 0);
  ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "1\nr\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("r.jar"), "");
}

// After a send the cookies its answers set stay with the run: the order's jar, which httpget
// updated, becomes the run's jar before the request files go. A link planted under the run's
// jar is replaced, never written through; a send that failed leaves the run's jar as it was.
TEST_F(SubmissionMenuTest, TheAnswersCookiesStayWithTheRun) {
  const std::string jar = "# Netscape HTTP Cookie File\nh\tFALSE\t/\tFALSE\t0\tsid\t1\n";
  write_file(kCookieJarFile, jar, 0600);
  ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, "0\n");
  EXPECT_EQ(child.code, kAnswered);
  EXPECT_EQ(read_file(bin_ + "/sent.jar"), jar);
  EXPECT_EQ(read_file(kCookieJarFile), jar + kAnswerCookie);
  struct stat st;
  ASSERT_EQ(::lstat(kCookieJarFile, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(request_files().empty());

  const std::string outside = bin_ + "/outside";
  write_file(outside, "outside", 0666);
  ::unlink(kCookieJarFile);
  ASSERT_EQ(::symlink(outside.c_str(), kCookieJarFile), 0);
  child = menu({{"q", "v"}}, "http://h/", kGet, "0\n");
  EXPECT_EQ(child.code, kAnswered);
  EXPECT_EQ(read_file(outside), "outside");
  ASSERT_EQ(::lstat(kCookieJarFile, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_file(kCookieJarFile), kAnswerCookie);

  write_file(kCookieJarFile, jar, 0600);
  fake_program("httpget",
               "printf 'h\\tFALSE\\t/\\tFALSE\\t0\\tlost\\t1\\n' >> __ORDER_.jar; exit 1");
  child = menu({{"q", "v"}}, "http://h/", kGet, "0\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(read_file(kCookieJarFile), jar);
  EXPECT_TRUE(request_files().empty());
}

// Saving writes under the typed name, nothing is sent, and the program ends with 0.
TEST_F(SubmissionMenuTest, SaveWritesUnderTheTypedName) {
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  struct Case {
    FormMethod method;
    std::string name;
    Pairs pairs;
    std::vector<std::pair<std::string, std::string>> files;  // path and content
  } cases[] = {
      {kGet,
       "saved",
       {{"q", "x"}},
       {{"saved", get_order("saved", "http://h/?q=x")}, {"saved.jar", ""}}},
      {kGet, "saved", {}, {{"saved", get_order("saved", "http://h/?")}, {"saved.jar", ""}}},
      {kPost,
       "my req",
       {{"a", "1"}, {"b", "2"}},
       {{"my req", post_order("my req", "http://h/")},
        {"my req.bod", "a=1&b=2"},
        {"my req.hed", kHeaderFile},
        {"my req.jar", ""}}},
      {kPost,
       "sub/req",
       {},
       {{"sub/req", post_order("sub/req", "http://h/")},
        {"sub/req.bod", ""},
        {"sub/req.hed", kHeaderFile},
        {"sub/req.jar", ""}}},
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

// An older file of the name is overwritten whole and becomes the owner's only: a send's own
// files at once, a saved request's after the user said yes.
TEST_F(SubmissionMenuTest, OverwritesAnOlderFileOwnerOnly) {
  for (const char* base : {"__ORDER_", "r"}) {
    SCOPED_TRACE(base);
    const std::string name = base;
    for (const std::string& file : {name, name + ".bod", name + ".hed"})
      write_file(file, std::string(500, 'o'), 0644);
    bool send = name == "__ORDER_";
    ChildResult child = menu({{"q", "1"}}, "http://h/", kPost, send ? "0\n" : "1\nr\ny\n");
    EXPECT_EQ(child.code, send ? kAnswered : 0);
    const std::string kept = send ? bin_ + "/sent" : name;
    EXPECT_EQ(read_file(kept), post_order(name, "http://h/"));
    EXPECT_EQ(read_file(kept + ".bod"), "q=1");
    EXPECT_EQ(read_file(kept + ".hed"), kHeaderFile);
    if (send) {
      EXPECT_EQ(read_file(bin_ + "/sent.stat"), kFourOwnFiles);
    } else {
      for (const std::string& file : {name, name + ".bod", name + ".hed"})
        EXPECT_EQ(mode_of(file), 0600) << file;
    }
  }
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
  ASSERT_EQ(::symlink(outside.c_str(), "__ORDER_.jar"), 0);
  ChildResult child = menu({{"pw", "secret"}}, "http://h/", kPost, "0\n");
  EXPECT_EQ(child.code, kAnswered);
  EXPECT_EQ(read_file(outside), "outside");
  EXPECT_EQ(read_file(shared), "shared");
  EXPECT_EQ(read_file(bin_ + "/sent"), post_order("__ORDER_", "http://h/"));
  EXPECT_EQ(read_file(bin_ + "/sent.bod"), "pw=secret");
  EXPECT_EQ(read_file(bin_ + "/sent.hed"), kHeaderFile);
  EXPECT_EQ(read_file(bin_ + "/sent.jar"), "");
  // Each was a file of its own, owner-only, when httpget read it.
  EXPECT_EQ(read_file(bin_ + "/sent.stat"), kFourOwnFiles);
}

// A URL from the page with line ends, blanks or other control bytes cannot add lines to the
// order file; other bytes, '%' and Shift-JIS included, stay as they are.
TEST_F(SubmissionMenuTest, ControlBytesInTheUrlAreEscaped) {
  const std::string url = "http://h/a b\r\nResponse-Header: /tmp/evil\x7F\t\x01%41\x82\xA0";
  const std::string uri = "http://h/a%20b%0D%0AResponse-Header:%20/tmp/evil%7F%09%01%41\x82\xA0";
  ChildResult child = menu({{"q", "1"}}, url, kGet, "1\nget\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("get"), get_order("get", uri + "?q=1"));
  child = menu({{"q", "1"}}, url, kPost, "1\npost\n");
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
    ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, input);
    EXPECT_EQ(child.err, "");
    switch (c.outcome) {
      case kSend:
        if (c.input[0] == '1') {
          EXPECT_EQ(child.code, 0);
          EXPECT_EQ(read_file("saved"), get_order("saved", "http://h/?q=v"));
          break;
        }
        EXPECT_EQ(child.out, menu_output());
        EXPECT_EQ(child.code, kAnswered);
        EXPECT_EQ(read_file(bin_ + "/sent"), get_order("__ORDER_", "http://h/?q=v"));
        EXPECT_TRUE(sent());
        break;
      case kNext:   // returns with the table freed, nothing written
      case kRetry:  // asked again, then 2
        EXPECT_EQ(child.out, c.outcome == kNext ? menu_output()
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
  ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "q\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.out, menu_output() + kTextMenuRetry + menu_output());
  EXPECT_EQ(child.err, fatal_text(kTextInputEnded));
  EXPECT_TRUE(listing().empty());
  EXPECT_FALSE(sent());
}

// The rest of an over-long menu answer is dropped, not taken as the next answer.
TEST_F(SubmissionMenuTest, RestOfALongAnswerIsDropped) {
  ChildResult child = menu({}, "http://h/", kGet, "1" + std::string(100, '2') + "\n2\n");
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
    ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, c.input);
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.out, c.out);
    EXPECT_EQ(child.err, fatal_text(kTextInputEnded));
    EXPECT_TRUE(listing().empty());
    EXPECT_FALSE(sent());
  }
}

// An empty save name is asked for again; the answers are not lost.
TEST_F(SubmissionMenuTest, AnEmptySaveNameIsAskedAgain) {
  ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "1\n\n\r\nsaved\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(child.out, save_output() + kTextSaveNamePrompt + ">" + kTextSaveNamePrompt + ">");
  EXPECT_EQ(child.err, "");
  EXPECT_EQ(read_file("saved"), get_order("saved", "http://h/?q=v"));
  EXPECT_EQ(listing(), (std::vector<std::string>{"saved", "saved.jar"}));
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
    ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, "1\n" + c.typed + "\n");
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, c.shown)));
    EXPECT_EQ(listing(), (std::vector<std::string>{"a%sb"}));
  }
  // The longest name whose companions are still file names takes its suffixes.
  std::string longest(251, 'n');
  ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, "1\n" + longest + "\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file(longest), post_order(longest, "http://h/"));
  EXPECT_EQ(read_file(longest + ".bod"), "q=v");
  EXPECT_EQ(read_file(longest + ".hed"), kHeaderFile);
}

// A request file that cannot be created is reported by its name, with its suffix; the files
// made before it are removed (a request cut short is never left), and nothing is sent. A
// directory in the way is no file to replace: no question is asked about it.
TEST_F(SubmissionMenuTest, RequestFileThatCannotBeCreated) {
  struct Case {
    std::string directory, input;
  } cases[] = {
      {"__ORDER_", "0\n"}, {"__ORDER_.hed", "0\n"}, {"__ORDER_.jar", "0\n"}, {"r", "1\nr\n"},
      {"r.bod", "1\nr\n"}, {"r.hed", "1\nr\n"},     {"r.jar", "1\nr\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    ASSERT_EQ(::mkdir(c.directory.c_str(), 0755), 0);
    ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, c.input);
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, c.directory)));
    EXPECT_EQ(listing(), (std::vector<std::string>{c.directory}));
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
  ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "1\n/dev/full\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotCreate, "/dev/full")));
  struct stat st;
  EXPECT_EQ(::lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A file size limit, with SIGXFSZ ignored so that a write past it fails with EFBIG.
  struct Case {
    const char* what;
    FormMethod method;
    Pairs pairs;
    std::string input, failed;
    rlim_t limit;
  } cases[] = {
      {"order file", kGet, {{"q", "v"}}, "0\n", "__ORDER_", 64},
      {"saved order file", kGet, {{"q", "v"}}, "1\nr\n", "r", 64},
      {"body file", kPost, {{"q", std::string(200, 'v')}}, "1\nr\n", "r.bod", 150},
      {"header file", kPost, {}, "1\nr\n", "r.hed", 40},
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
    EXPECT_TRUE(listing().empty());  // no cut request file stays behind
  }
  // The jar, a copy of the run's cookies, past the limit: the same, the run's jar untouched.
  const std::string cookies(400, 'c');
  write_file(kCookieJarFile, cookies, 0600);
  child = menu({{"q", "v"}}, "http://h/", kGet, "1\nr\n", [] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {150, 150};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotWrite, "r.jar")));
  EXPECT_EQ(listing(), (std::vector<std::string>{kCookieJarFile}));
  EXPECT_EQ(read_file(kCookieJarFile), cookies);
}

// A failed send ends with its message, and the order files, which hold what was typed, do not
// stay: httpget had them, and a send always writes them afresh. A request that went out but
// whose answer could not be stored says so, and a response file that cannot be made keeps
// the request from going out at all.
TEST_F(SubmissionMenuTest, FailedSendRemovesTheOrderFiles) {
  struct Case {
    const char* httpget;
    const char* obstacle;  // a directory in the way of a response file, or nullptr
    std::string message;
    bool sends;
  } cases[] = {
      {"exit 1", nullptr, kTextSendFailed, true},
      {"exit 5", nullptr, kTextSentNotStored, true},
      {"exit 0", "__HEAD__", with_name(kTextResponseCannotStore, "__HEAD__"), false},
      {"exit 0", "__BODY__", with_name(kTextResponseCannotStore, "__BODY__"), false},
      {"exit 0", "__URL___", with_name(kTextResponseCannotStore, "__URL___"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fake_program("httpget", c.httpget);
    forget_calls("httpget");
    if (c.obstacle) {
      ASSERT_EQ(::mkdir(c.obstacle, 0755), 0);
    }
    ChildResult child = menu({{"q", "v"}}, "http://h/", kPost, "\n");
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(c.message));
    EXPECT_EQ(sent(), c.sends);
    EXPECT_EQ(listing(),
              c.obstacle ? std::vector<std::string>{c.obstacle} : std::vector<std::string>{});
    EXPECT_TRUE(calls("esewww").empty());
    if (c.obstacle) ::rmdir(c.obstacle);
  }
}

// A URL of the longest length is written whole; one byte more is refused before any file is
// made, and nothing is sent.
TEST_F(SubmissionMenuTest, TheUrlLimit) {
  const std::string url = "http://h/" + std::string(kMaxUrl - 9, 'u');
  ChildResult child = menu({{"q", "v"}}, url, kPost, "1\nr\n");
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(read_file("r"), post_order("r", url));
  for (const std::string& name : listing()) ::unlink(name.c_str());
  child = menu({{"q", "v"}}, url + "x", kPost, "\n");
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

// A save name whose file is there already is replaced only after a yes; any other answer
// asks for the name again. The page being filled in and vorna's working files are never
// replaced: the name is asked again with a message.
TEST_F(SubmissionMenuTest, SavingOverAFileAsksFirst) {
  const std::string ask_r = with_name(kTextAskReplace, "r") + ">";
  const std::string ask_bod = with_name(kTextAskReplace, "r.bod") + ">";
  const std::string ask_jar = with_name(kTextAskReplace, "r.jar") + ">";
  struct Case {
    const char* what;
    FormMethod method;
    std::vector<std::string> there;  // files there before, each holding "old"
    std::string input, out, saved;   // saved: the name the request ends up under
    std::vector<std::string> kept;   // the files that still hold "old"
  } cases[] = {
      {"yes", kGet, {"r"}, "1\nr\ny\n", ask_r, "r", {}},
      {"YES, with blanks", kGet, {"r"}, "1\nr\n YES \n", ask_r, "r", {}},
      {"no: another name",
       kGet,
       {"r"},
       "1\nr\nn\ns\n",
       ask_r + kTextSaveNamePrompt + ">",
       "s",
       {"r"}},
      {"Enter alone is no",
       kGet,
       {"r"},
       "1\nr\n\ns\n",
       ask_r + kTextSaveNamePrompt + ">",
       "s",
       {"r"}},
      {"a companion of a POST", kPost, {"r.bod"}, "1\nr\ny\n", ask_bod, "r", {}},
      {"the jar of a GET", kGet, {"r.jar"}, "1\nr\ny\n", ask_jar, "r", {}},
      {"the jar of a POST, kept",
       kPost,
       {"r.jar"},
       "1\nr\nn\ns\n",
       ask_jar + kTextSaveNamePrompt + ">",
       "s",
       {"r.jar"}},
      {"a GET has no body or header", kGet, {"r.bod"}, "1\nr\n", "", "r", {"r.bod"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : listing()) ::unlink(name.c_str());
    for (const std::string& name : c.there) write_file(name, "old", 0644);
    ChildResult child = menu({{"q", "v"}}, "http://h/", c.method, c.input);
    EXPECT_EQ(child.code, 0);
    EXPECT_EQ(child.out, save_output() + c.out);
    EXPECT_EQ(read_file(c.saved), c.method == kPost ? post_order(c.saved, "http://h/")
                                                    : get_order(c.saved, "http://h/?q=v"));
    for (const std::string& name : c.kept) EXPECT_EQ(read_file(name), "old") << name;
  }
  // Input that ends at the question saves nothing over the file.
  for (const std::string& name : listing()) ::unlink(name.c_str());
  write_file("r", "old", 0644);
  ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "1\nr\n");
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextInputEnded));
  EXPECT_EQ(read_file("r"), "old");
}

TEST_F(SubmissionMenuTest, ThePageAndTheWorkingFilesAreNeverSavedOver) {
  write_file("form.htm", "<form>", 0644);
  const std::string again = "\n" + std::string(kTextSaveNamePrompt) + ">";
  struct Case {
    std::string typed, message;
  } cases[] = {
      {"form.htm", with_name(kTextSaveIsThePage, "form.htm")},
      {"./form.htm", with_name(kTextSaveIsThePage, "./form.htm")},
      {"tmp_dA.$$$", with_name(kTextPageIsWorkingFile, "tmp_dA.$$$")},
      {"tmp_d27.$$$", with_name(kTextPageIsWorkingFile, "tmp_d27.$$$")},  // form 27 on
      {"./tmp_i1000.$$$", with_name(kTextPageIsWorkingFile, "./tmp_i1000.$$$")},
      {"__ORDER_", with_name(kTextPageIsWorkingFile, "__ORDER_")},
      {"__HEAD__", with_name(kTextPageIsWorkingFile, "__HEAD__")},
      {"tmp_jar.$$$", with_name(kTextPageIsWorkingFile, "tmp_jar.$$$")},
      {"tmp_typ.$$$", with_name(kTextPageIsWorkingFile, "tmp_typ.$$$")},
      {"__ORDER_.jar", with_name(kTextPageIsWorkingFile, "__ORDER_.jar")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChildResult child = menu({{"q", "v"}}, "http://h/", kGet, "1\n" + c.typed + "\nsaved\n",
                             [] { form_target.page_argument = "form.htm"; });
    EXPECT_EQ(child.code, 0);
    EXPECT_EQ(child.out, save_output() + c.message + again);
    EXPECT_EQ(read_file("form.htm"), "<form>");
    EXPECT_EQ(read_file("saved"), get_order("saved", "http://h/?q=v"));
    ::unlink("saved");
    ::unlink("saved.jar");
  }
  // A companion that is the page is refused too: a POST's body, and the jar of every order.
  struct Companion {
    FormMethod method;
    std::string page;
  } companions[] = {{kPost, "form.bod"}, {kGet, "form.jar"}, {kPost, "form.jar"}};
  for (const Companion& c : companions) {
    SCOPED_TRACE(c.page);
    write_file(c.page, "<form>", 0644);
    const char* page = c.page.c_str();
    ChildResult child = menu({{"q", "v"}}, "http://h/", c.method, "1\nform\nsaved\n",
                             [page] { form_target.page_argument = page; });
    EXPECT_EQ(child.code, 0);
    EXPECT_EQ(child.out, save_output() + with_name(kTextSaveIsThePage, c.page) + again);
    EXPECT_EQ(read_file(c.page), "<form>");
    EXPECT_EQ(read_file("saved.jar"), "");
    if (c.method == kPost) {
      EXPECT_EQ(read_file("saved.bod"), "q=v");
    }
    for (const std::string& name : listing())
      if (name != "form.htm") ::unlink(name.c_str());
  }
}

}  // namespace
}  // namespace request_test
