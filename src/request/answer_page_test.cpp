#include "request/answer_page.h"

#include <unistd.h>

#include <string>

#include "common/limits.h"
#include "common/order_format.h"
#include "testing/request_support.h"

namespace request_test {
namespace {

class AnswerPageTest : public ScratchTest {};

// The URL file holds the URL alone; its first line counts. A file that holds no http or https
// URL, a URL longer than the limit, and a link planted under the name give no URL.
TEST_F(AnswerPageTest, TheUrlFile) {
  const std::string longest = "http://h/" + std::string(kMaxUrl - 9, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    UrlFile found;
    std::string url;
  } cases[] = {
      {"a URL", "https://h.example:8443/mail/confirm.php?a=1", UrlFile::kUrl,
       "https://h.example:8443/mail/confirm.php?a=1"},
      {"its first line", "http://h/a\r\nhttp://other/\n", UrlFile::kUrl, "http://h/a"},
      {"the longest", longest, UrlFile::kUrl, longest},
      {"one byte longer", longest + "a", UrlFile::kTooLong, ""},
      {"no URL", "ftp://h/a", UrlFile::kNone, ""},
      {"empty", "", UrlFile::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(kResponseUrlFile, c.bytes, 0600);
    std::string url = "unchanged";
    EXPECT_EQ(read_url_file(kResponseUrlFile, &url), c.found);
    EXPECT_EQ(url, c.found == UrlFile::kUrl ? c.url : "unchanged");
  }
  ::unlink(kResponseUrlFile);
  std::string url;
  EXPECT_EQ(read_url_file(kResponseUrlFile, &url), UrlFile::kNone);
  write_file("planted", "http://elsewhere/", 0600);
  ASSERT_EQ(::symlink("planted", kResponseUrlFile), 0);
  EXPECT_EQ(read_url_file(kResponseUrlFile, &url), UrlFile::kNone);
}

// The last Content-Type line of the header file counts, its name in any case, the blanks and
// the line end around its value dropped.
TEST_F(AnswerPageTest, TheAnswersContentType) {
  struct Case {
    std::string header;
    std::string type;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\n",
       "text/html; charset=Shift_JIS"},
      {"HTTP/1.1 200 OK\r\ncontent-type:\ttext/plain \r\nX-A: 1\r\n", "text/plain"},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nCONTENT-TYPE: text/html\r\n", "text/html"},
      {"HTTP/1.1 200 OK\r\nX-Content-Type: text/plain\r\n", ""},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html", "text/html"},  // no line end
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    write_file(kResponseHeaderFile, c.header, 0600);
    EXPECT_EQ(read_answer_type(), c.type);
  }
  ::unlink(kResponseHeaderFile);
  EXPECT_EQ(read_answer_type(), "");
}

TEST(AnswerType, HtmlByItsMediaType) {
  struct Case {
    const char* type;
    bool html;
  } cases[] = {
      {"text/html", true},
      {"TEXT/HTML; charset=EUC-JP", true},
      {" text/html ;charset=utf-8", true},
      {"application/xhtml+xml", true},
      {"", true},  // no type: shown as HTML too
      {"text/plain; charset=utf-8", false},
      {"application/json", false},
      {"text/htmlx", false},
      {"image/png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_html_type(c.type), c.html) << c.type;
}

}  // namespace
}  // namespace request_test
