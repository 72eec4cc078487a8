/*
 * Checks what the form header record prints, asks and leaves behind by playing small forms through
 * the real playback code. The tests build form files with FormBuilder and hand them to play_with,
 * which plays them in a child process and returns the captured output and a report of the final
 * state. Expected screen text is compared byte for byte, so padding, blank lines and echoed keys
 * count. Table rows run in separate children, so charset_code, form_target and the choices set by
 * one row cannot reach the next.
 */
#include "dialogue/form_header.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"
#include "common/texts.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

// The kanji-code question as listed with the given item flagged.
std::string kanji_question(int flagged) {
  std::string s;
  const char* names[] = {"SJIS", "JIS ", "EUC ", "UTF8"};
  // The names stand in item order, not charset_code order: UTF8 is item 3 here although its code
  // is 4.
  for (int i = 0; i < 4; ++i)
    s += "\n" + std::to_string(i) + " " + (i == flagged ? "\x81\x9C" : "\x81\x9B") + names[i];
  // The prompt is filled with 3, the number of the last item.
  return s + format(kTextSingleChoicePrompt, 3);
}

// Plays the files as form A with the given page code, page URL and nkf guess. form_target is read
// inside the child because the child's globals are not visible to the test; a child that ends
// early leaves an empty report. The guess matters only when charset is kCharsetUnknown, since
// otherwise the question is not reached.
ChildRun play_with(const FormFiles& files, const std::string& input, std::int16_t charset,
                   const char* url, std::int16_t guessed = kCharsetEuc) {
  TempDir dir;
  dir.write_form('A', files);
  return run_in_child(dir, input, [=] {
    // The guess has to be in place before the form is played, because the question picks its
    // default during playback.
    guessed_charset = guessed;
    std::string report = play_records(charset, url);
    // These lines follow whatever play_records reports, so tests can compare the start of the
    // report or cut it at "page=". The action comes last and has no newline after it.
    return report + "page=" + form_target.page_url + "\nurl=" + form_target.action_url +
           "\nmethod=" + (form_target.form_method == FormMethod::kPost ? "1" : "0") +
           "\naction=" + form_target.action_text;
  });
}

}  // namespace

// Code 3 is missing from the table because it means unknown and would bring up the question. An
// empty action without a page URL stays empty, so these two lines are the whole output.
TEST(FormHeader, CharacterSetLine) {
  struct Case {
    std::int16_t code;
    const char* line;
  } cases[] = {{0, "Character Set [SJIS]\n"},
               {1, "Character Set [JIS ]\n"},
               {2, "Character Set [EUC ]\n"},
               {4, "Character Set [UTF8]\n"}};
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header('p', "").end(), "", c.code, "");
    EXPECT_EQ(run.out, std::string(c.line) + "[FORM TYPE:POST URL:]\n");
  }
}

// The question's default is the code nkf guessed for the page; EUC when it guessed none of
// the four. Item 3 is UTF-8, charset_code 4.
TEST(FormHeader, KanjiCodeQuestionWhenThePageNamedNone) {
  // An empty line accepts the flagged item. A number only moves the flag and lists the question
  // again: "3\n\n" echoes 3, shows the list with item 3 flagged, then the empty line takes it and
  // charset_code becomes 4.
  struct Case {
    std::int16_t guessed;
    int flagged;
    std::string keys;
    int code;
    std::string answered;  // what follows the first listing
  } cases[] = {
      {kCharsetEuc, 2, "\n", 2, "\n\n"},
      {kCharsetEuc, 2, "0\n\n", 0, "0\n" + kanji_question(0) + "\n\n"},
      {kCharsetEuc, 2, "1\n\n", 1, "1\n" + kanji_question(1) + "\n\n"},
      {kCharsetEuc, 2, "3\n\n", 4, "3\n" + kanji_question(3) + "\n\n"},
      {kCharsetUtf8, 3, "\n", 4, "\n\n"},
      {kCharsetUtf8, 3, "2\n\n", 2, "2\n" + kanji_question(2) + "\n\n"},
      {kCharsetSjis, 0, "\n", 0, "\n\n"},
      {kCharsetJis, 1, "\n", 1, "\n\n"},
      {kCharsetUnknown, 2, "\n", 2, "\n\n"},
  };
  for (const Case& c : cases) {
    // "Intro" must reach the screen after the header, which shows that the question left no choice
    // group pending to take the text as a label. The 'h' field prints nothing.
    FormFiles files = FormBuilder()
                          .header('p', "/cgi/q")
                          .text("Intro")
                          .input('h', false, {"nh", "v1"})
                          .label("")
                          .end();
    ChildRun run = play_with(files, c.keys, kCharsetUnknown, "", c.guessed);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, std::string("Character Set [????]\n") + kTextAskKanjiCode +
                           kanji_question(c.flagged) + c.answered +
                           "[FORM TYPE:POST URL:cgi/q]\nIntro")
        << c.keys << " guessed " << c.guessed;
    // The UTF-8 rows also expect the form to be played to its end. That holds only while
    // charset_rescan_utf8 is off; otherwise the header would return kUtf8Chosen.
    const std::string head = "result=form done\ncharset=" + std::to_string(c.code) + "\n";
    EXPECT_EQ(run.report.substr(0, head.size()), head) << c.keys;
  }
}

TEST(FormHeader, NavigationAtTheQuestionLeavesTheForm) {
  FormFiles files =
      FormBuilder().header('p', "/cgi/q").input('h', false, {"nh", "v1"}).label("").end();
  // Escape returns from the header before the action, method and URL are stored, so the code stays
  // 3 and those fields keep their starting values. The five newlines come from play_form_records
  // leaving the form.
  ChildRun run = play_with(files, "\x1B", kCharsetUnknown, "http://host/page/");
  EXPECT_EQ(run.out, std::string("Character Set [????]\n") + kTextAskKanjiCode + kanji_question(2) +
                         "\n\n\n\n\n");
  EXPECT_EQ(run.report,
            "result=escape\ncharset=3\npage=http://host/page/\nurl=\nmethod=0\naction=");
}

// Only 'g' gives GET; a zero or unknown letter counts as POST.
TEST(FormHeader, MethodWord) {
  struct Case {
    char letter;
    std::string line;
    int method;
  } cases[] = {{'g', "[FORM TYPE:GET  URL:q]\n", 0},
               {'p', "[FORM TYPE:POST URL:q]\n", 1},
               {'\0', "[FORM TYPE:POST URL:q]\n", 1},
               {'x', "[FORM TYPE:POST URL:q]\n", 1}};
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header(c.letter, "q").end(), "", 0, "");
    EXPECT_EQ(run.out, "Character Set [SJIS]\n" + c.line) << c.letter;
    EXPECT_NE(run.report.find("method=" + std::to_string(c.method)), std::string::npos);
  }
}

// On a page with a URL the action is resolved as a browser does, without its fragment, and
// for GET without its query; on a local page it stands as the page wrote it, less a leading
// '/'. The table of the resolution itself is in url_resolve_test.cpp.
TEST(FormHeader, ActionResolution) {
  // An empty action means the page itself, so with GET even the page's own "?q=1" is cut.
  struct Case {
    const char* base;
    std::string action;
    char method;
    std::string url;
  } cases[] = {
      {"http://h/dir/page.html", "http://other/x", 'p', "http://other/x"},
      {"http://h/dir/page.html", "HTTPS://OTHER/X", 'p', "HTTPS://OTHER/X"},
      {"http://h/dir/page.html", "/cgi/q", 'p', "http://h/cgi/q"},
      {"http://h/dir/page.html", "q.cgi", 'p', "http://h/dir/q.cgi"},
      {"http://h/dir/page.html", "../up", 'p', "http://h/up"},
      {"http://h/dir/page.html", "//x/y", 'p', "http://x/y"},
      {"https://h/dir/", "", 'p', "https://h/dir/"},
      {"http://h/dir/page.html", "?mode=confirm", 'p', "http://h/dir/page.html?mode=confirm"},
      {"http://h/dir/page.html", "x?lang=ja#top", 'p', "http://h/dir/x?lang=ja"},
      {"http://h/dir/page.html", "x?lang=ja#top", 'g', "http://h/dir/x"},
      {"http://h/dir/page.html", "?mode=confirm", 'g', "http://h/dir/page.html"},
      {"http://h/dir/page.html?q=1", "", 'g', "http://h/dir/page.html"},
      {"", "/cgi/q", 'p', "cgi/q"},
      {"", "q.cgi", 'p', "q.cgi"},
      {"", "../up", 'p', "../up"},
      {"", "http://other/x?a=1#f", 'p', "http://other/x?a=1"},
      {"", "http://other/x?a=1#f", 'g', "http://other/x"},
      // A path's characters go in UTF-8, a query's in the page's code (here Shift-JIS).
      {"http://h/", "/\x8C\x9F\x8D\xF5/?q=\x8C\x9F", 'p', "http://h/%E6%A4%9C%E7%B4%A2/?q=%8C%9F"},
      {"http://h/", "\x83\x65\x83\x58\x83\x67", 'g', "http://h/%E3%83%86%E3%82%B9%E3%83%88"},
  };
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header(c.method, c.action).end(), "", 0, c.base);
    std::string word = c.method == 'g' ? "GET " : "POST";
    EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:" + word + " URL:" + c.url + "]\n")
        << c.action;
    // The newline pins the end of the URL. The action check has no such end and would also accept
    // a longer action; it shows that the action is kept as written, unresolved and with its query.
    EXPECT_NE(run.report.find("url=" + c.url + "\n"), std::string::npos) << c.action;
    EXPECT_NE(run.report.find("action=" + c.action), std::string::npos) << c.action;
  }
}

// Actions are used whole up to kMaxUrl bytes, resolved or not; a longer target is refused with
// the message that names the limit, before anything of the form is asked.
TEST(FormHeader, LongActions) {
  const std::string page = "http://h/" + std::string(100, 'p') + "/form.html";
  // Cuts the 9 bytes of "form.html", leaving a directory of 110 bytes, so a relative action of
  // kMaxUrl - 110 bytes just fits and one more is refused.
  const std::string dir = page.substr(0, page.size() - 9);
  const std::string absolute = "http://x/" + std::string(kMaxUrl - 9, 'a');  // kMaxUrl bytes
  // The limit applies to the finished target: "/" plus kMaxUrl bytes passes on a local page
  // because the slash is dropped first.
  struct Case {
    std::string base;
    std::string action;
    char method;
    std::string url;  // "" for a target refused
  } cases[] = {
      {"http://x/", absolute, 'p', absolute},
      {"http://x/", absolute + "b", 'p', ""},
      {page, std::string(150, 'q'), 'p', dir + std::string(150, 'q')},
      {page, std::string(kMaxUrl - dir.size(), 'q'), 'p',
       dir + std::string(kMaxUrl - dir.size(), 'q')},
      {page, std::string(kMaxUrl - dir.size() + 1, 'q'), 'p', ""},
      // A GET action's query goes before the length is looked at.
      {page, "q?" + std::string(kMaxUrl, 'z'), 'g', dir + "q"},
      {"", std::string(kMaxUrl, 'r'), 'p', std::string(kMaxUrl, 'r')},
      {"", "/" + std::string(kMaxUrl, 'r'), 'p', std::string(kMaxUrl, 'r')},
      {"", std::string(kMaxUrl + 1, 'r'), 'p', ""},
  };
  char refused[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the system's own text
  std::snprintf(refused, sizeof refused, kTextUrlTooLong, kMaxUrl);
#pragma GCC diagnostic pop
  for (const Case& c : cases) {
    // The text field is there to show whether playback goes past the header: a refused target must
    // end the program before it is asked.
    FormFiles files = FormBuilder().header(c.method, c.action).input('t', false, {"nq"}).end();
    ChildRun run = play_with(files, "typed\n", 0, c.base.c_str());
    std::string word = c.method == 'g' ? "GET " : "POST";
    if (c.url.empty()) {
      EXPECT_EQ(run.exit_code, 255) << c.action.size();
      EXPECT_EQ(run.err, "[" + std::string(refused) + "]\a\n");
      // The character set line is printed before the action is resolved, so it still appears. The
      // report is not looked at, as the child ended before writing it.
      EXPECT_EQ(run.out, "Character Set [SJIS]\n") << "nothing asked";
      continue;
    }
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.report.find("url=" + c.url + "\n"), std::string::npos) << c.action.size();
    EXPECT_NE(run.report.find("action=" + c.action), std::string::npos) << c.action.size();
    const std::string lines = "Character Set [SJIS]\n[FORM TYPE:" + word + " URL:" + c.url + "]\n";
    EXPECT_EQ(run.out.substr(0, lines.size()), lines) << c.action.size();
  }
}

TEST(FormHeader, UrlLineShowsNoControlBytes) {
  // The literal is split because a 'b' straight after \x07 would be read as another hex digit. All
  // the bytes are below 0x80, so none are turned into %XX, and only the copy for the screen loses
  // ESC, BEL and DEL.
  ChildRun run = play_with(FormBuilder()
                               .header('p',
                                       "a\x1B]2;x\x07"
                                       "b\x7F")
                               .end(),
                           "", 0, "");
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:a]2;xb]\n");
  EXPECT_NE(run.report.find("url=a\x1B]2;x\x07"
                            "b\x7F\n"),
            std::string::npos)
      << "the target itself is kept";
}

// A form's accept-charset that names a code vorna knows is the code of its request, shown as
// the form's character set; the next form has the page's code again (the driver's part).
TEST(FormHeader, AcceptCharsetNamesTheRequestsCode) {
  // In a list, names that are not known are passed over: "iso-8859-1 Shift_JIS" gives Shift-JIS,
  // while "iso-8859-1" alone leaves the page's EUC.
  struct Case {
    std::int16_t page;
    const char* accept;
    const char* line;
    int charset;
  } cases[] = {
      {kCharsetSjis, "EUC-JP", "Character Set [EUC ]\n", kCharsetEuc},
      {kCharsetUtf8, "iso-8859-1 Shift_JIS", "Character Set [SJIS]\n", kCharsetSjis},
      {kCharsetEuc, "iso-8859-1", "Character Set [EUC ]\n", kCharsetEuc},
      {kCharsetUnknown, "utf-8", "Character Set [UTF8]\n", kCharsetUtf8},  // nothing asked
  };
  for (const Case& c : cases) {
    ChildRun run =
        play_with(FormBuilder().header_charset('p', "/x", c.accept).end(), "", c.page, "");
    EXPECT_EQ(run.out, std::string(c.line) + "[FORM TYPE:POST URL:x]\n") << c.accept;
    // Everything before "page=" is compared, so the form must also have produced no field pairs.
    EXPECT_EQ(run.report.substr(0, run.report.find("page=")),
              "result=form done\ncharset=" + std::to_string(c.charset) + "\n")
        << c.accept;
  }
}
