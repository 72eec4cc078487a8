// The scanner against the plain byte-at-a-time reference of scan_reference.h: every form file,
// the progress marks, the charset and the way the scan ended must agree byte for byte, on
// real pages, on tricky markup placed across the page reader's buffer boundary at every
// offset, on CRs and Ctrl-Z, and on generated pages larger than the buffer.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <stdexcept>

#include "common/charset.h"
#include "common/limits.h"
#include "common/texts.h"
#include "platform/exit.h"
#include "platform/page_reader.h"
#include "platform/process.h"
#include "scanner/form_files.h"
#include "scanner/form_scan.h"
#include "scanner/markup_pass.h"
#include "scanner/scan_reference.h"
#include "scanner/tag_reader.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

struct EndedInTag {};

// What standard error says when the scan ended the program: the page ended inside a tag, or a
// string or a record passed its limit.
std::string limit_message(const char* text, std::size_t limit) {
  char message[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the system's own texts
  std::snprintf(message, sizeof message, text, limit);
#pragma GCC diagnostic pop
  return "[" + std::string(message) + "]\a\n";
}
std::string expected_error(const scan_reference::Result& r) {
  if (r.ended_in_tag) return kTextUnexpectedEof;
  if (r.string_too_long) return limit_message(kTextStringTooLong, kMaxString);
  if (r.record_too_long) return limit_message(kTextRecordTooLong, kMaxRecord);
  return "";
}

// The real scanner over `page`, its results in the reference's shape.
scan_reference::Result scan_real(const std::string& page, bool every, bool utf8) {
  TempDir dir;
  scan_reference::Result result;
  scan_options.every_form = every ? 1 : 0;
  scan_options.utf8_page = utf8 ? 1 : 0;
  charset_code = kCharsetUnknown;
  set_end_program_hook([](int code) {
    if (code != 255) throw std::logic_error("unexpected exit code");
    throw EndedInTag{};
  });
  std::string out;
  const std::string err = capture_output(2, [&] {
    out = capture_stdout([&] {
      try {
        scan_page_into(page.data(), page.size(), dir.path().c_str());
      } catch (const EndedInTag&) {
        result.ended_in_tag = true;  // or a limit: told apart by the message
        // What the end of the process would close.
        if (form_file.data_file) std::fclose(form_file.data_file);
        if (form_file.index_file) std::fclose(form_file.index_file);
        form_file.data_file = form_file.index_file = nullptr;
        page_close();
        set_form_dir("");
      }
    });
  });
  set_end_program_hook(nullptr);
  if (err == limit_message(kTextStringTooLong, kMaxString)) {
    result.ended_in_tag = false;
    result.string_too_long = true;
  } else if (err == limit_message(kTextRecordTooLong, kMaxRecord)) {
    result.ended_in_tag = false;
    result.record_too_long = true;
  } else {
    EXPECT_EQ(err, result.ended_in_tag ? kTextUnexpectedEof : "");
  }
  const std::string mark = kTextProgressMark;
  result.marks = static_cast<int>(out.size() / mark.size());
  std::string marks;
  for (int i = 0; i < result.marks; ++i) marks += mark;
  EXPECT_EQ(out, marks) << "standard output holds more than progress marks";
  result.forms = form_count;
  result.charset = charset_code;
  for (const std::string& name : dir.files()) result.files[name] = read_file(dir.file(name));
  scan_options.every_form = 0;
  scan_options.utf8_page = 0;
  charset_code = kCharsetUnknown;
  return result;
}

// Where two byte strings first differ, with the bytes around it.
std::string first_difference(const std::string& want, const std::string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  std::size_t from = at < 16 ? 0 : at - 16;
  return "sizes " + std::to_string(want.size()) + "/" + std::to_string(got.size()) +
         ", first difference at " + std::to_string(at) +
         "\n  reference: " + to_hex(want.substr(from, 40)) +
         "\n  scanner:   " + to_hex(got.substr(from, 40));
}

// Scans `page` both ways; returns whether they agree, reporting the first disagreement.
// A UTF-8 page (`utf8`) is scanned as one that was not converted.
bool same_scan(const std::string& page, bool every, const std::string& where, bool utf8 = false) {
  const scan_reference::Result want = scan_reference::scan(page, every, utf8);
  const scan_reference::Result got = scan_real(page, every, utf8);
  bool same = true;
  auto differ = [&](const std::string& what) {
    ADD_FAILURE() << where << (every ? " (-e)" : "") << (utf8 ? " (UTF-8)" : "") << ": " << what;
    same = false;
  };
  if (want.forms != got.forms)
    differ("forms " + std::to_string(want.forms) + " / " + std::to_string(got.forms));
  if (want.marks != got.marks)
    differ("marks " + std::to_string(want.marks) + " / " + std::to_string(got.marks));
  if (expected_error(want) != expected_error(got))
    differ("ended with \"" + expected_error(want) + "\" / \"" + expected_error(got) + "\"");
  if (want.charset != got.charset)
    differ("charset " + std::to_string(want.charset) + " / " + std::to_string(got.charset));
  for (const auto& [name, bytes] : want.files) {
    auto it = got.files.find(name);
    if (it == got.files.end())
      differ(name + " was not written");
    else if (it->second != bytes)
      differ(name + ": " + first_difference(bytes, it->second));
  }
  for (const auto& entry : got.files)
    if (!want.files.count(entry.first)) differ(entry.first + " should not exist");
  return same;
}

// The block of bytes in which markup before a form is searched at once.
constexpr std::size_t kBlockBytes = 64;

// Every way of searching markup before a form that this processor can run.
std::vector<BlockScan> block_scans() {
  std::vector<BlockScan> ways = {BlockScan::kBytes};
  if (fastest_block_scan() >= BlockScan::kSse2) ways.push_back(BlockScan::kSse2);
  if (fastest_block_scan() >= BlockScan::kAvx2) ways.push_back(BlockScan::kAvx2);
  return ways;
}

// Searches markup with `way` until destroyed.
class UseBlockScan {
 public:
  explicit UseBlockScan(BlockScan way) : way_(way) { block_scan = way; }
  ~UseBlockScan() { block_scan = fastest_block_scan(); }
  UseBlockScan(const UseBlockScan&) = delete;
  UseBlockScan& operator=(const UseBlockScan&) = delete;
  std::string name() const {
    return way_ == BlockScan::kAvx2 ? " (AVX2)" : way_ == BlockScan::kSse2 ? " (SSE2)" : " (bytes)";
  }

 private:
  BlockScan way_;
};

// --- pages ----------------------------------------------------------------------------------

// Markup with something to get wrong at every byte, inside a form.
const char* const kInsideSnippets[] = {
    "<input type=\"text\" name=\"q\" value=\"a b\" size=20 checked>label text\n",
    "<INPUT TYPE=RADIO NAME=r VALUE=x>Yes <input type=checkbox name=c>",
    "<input name=\"  sp\" value='x' readonly title=z>",
    "A&amp;B &nbsp;C AT&T rocks &lt;&gt; &#12354;x",
    "<!-- <input name=z> -- - -->after",
    "<a href=\"x\"><input name=q>link</A>after",
    "<select name=s multiple size=3><option value=1 selected>One<option>Two</select>x",
    "<select onchange=go()><option>x</select>y</select>z",
    "<input name=a form=other><select name=b form=other><option>x</select><button form=o>",
    "<p>Q<p align=center>R<br><br>T<table border=1><tr>x<br/>y",
    "</a >x<meta http-equiv=x>y</td><td class=\"c\">cell",
    "word  \t\n more \x82\xA0\x82\xA2 \x93\xFA\x96\x7B end",
    "a < b > c <> d <b<x>> e",
    "<form action=\"/second\">",
    "</form>",
    "</html>",
    "<textarea name=m rows=4>text</textarea><button>b</button><img src=x>",
    "<input name=a\ntype=hidden value=\"x>y\">z",
    "<input\ttype='hidden'\nname = \"a b\"\tvalue=c&amp;d/>x",
    "<input type=\"submit\"value=\"Go\" class=btn>Go <INPUT TYPE=Search NAME=q>",
    "<input name=Naam value size=\"35\" onclick=\"return a>b\" checked>z",
    "<input value=\"&#65;&#x42;&#128;&amp&lt;&nbsp;&&amp;\" name='&quot;q&apos;' =x />",
    "<input value=\"Caf&eacute; &#x2713;&#128512;&#xFF5E;&yen;&NotEqualTilde;&#0;&Eacute\">x",
    "<option "
    "value='&CounterClockwiseContourIntegral;&CounterClockwiseContourIntegralx;'>\xE2\x82\xAC",
    "<select\nname='s'\tmultiple><option\tvalue=\"1\"\nselected>A<option value='2'>B</select>",
    "<inputs/type=hidden><input disabled/name=d><input name=\"\"value=''>",
    "<textarea name=m rows=3>\nline &amp; <b>x</b></textar</TEXTAREA >label more",
    "<textarea>\n\n<form><input name=z>&#60;&lt\0</textareas\n>x",
};

// Markup before any form: tags inside comments and attributes count there.
const char* const kOutsideSnippets[] = {
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
    "<META charset=iso-2022-jp><meta name=x content=\"shift charset\">",
    "<!-- <form action=c> -->",
    "<a title=\"<form action=q>\">",
    "<b title=\"<form>\"><form method=post action=\"/cgi\">",
    "<>x<form>y>",
    "< form><td x=\"<br>\"<form>",
    "</html>",
    "<p>x</p><table><tr><td>y</td></tr></table>",
    "<textarea name=x><form action=/no><meta charset=euc-jp></textarea><t>",
    "<TextArea>a</textarea\n><te><template>x</template>",
    "<input name=o form=f><input name=n><section><ins>x</ins><bdi>y</bdi>",
    "<select name=s form=f><option>a<optgroup><option value=2>b</select><button form=f>B",
    "<textarea name=t form=f>x</textarea><select name=u form=f><option>c<input name=v form=f>",
};

// Text that precedes a snippet and writes at most one byte into a form.
std::string filler(int kind, std::size_t len) {
  switch (kind) {
    case 0:  // a comment that ends right before the snippet
      return len < 7 ? std::string(len, ' ') : "<!--" + std::string(len - 7, 'x') + "-->";
    case 1:  // blanks and newlines, one of which is written
      return std::string(len, len % 2 ? ' ' : '\n');
    case 2:  // CR LF pairs: the buffer holds fewer text bytes than the page
    {
      std::string s;
      while (s.size() + 2 <= len) s += "\r\n";
      return s + std::string(len - s.size(), '\r');
    }
    default:  // an unrecognised tag and a blank
      return len < 12 ? std::string(len, '\n') : "<div id=\"" + std::string(len - 12, 'd') + "\"> ";
  }
}

// Every snippet placed so that the reader's buffer ends before it, at each of its bytes and
// after it.
TEST(ScanDifferential, SnippetsAcrossTheBufferBoundary) {
  const std::string form = "<form action=/f method=post>";
  // The filler changes from offset to offset, so that each kind meets every part of a snippet.
  int pages = 0, kind = 0;
  for (const char* snippet : kInsideSnippets) {
    const std::string s = snippet;
    for (std::size_t before = 0; before <= s.size() + 1; ++before, kind = (kind + 1) % 4) {
      std::size_t len = kPageBufferSize - form.size() - before;
      std::string page = form + filler(kind, len) + s + "<input name=t>tail</form>";
      ++pages;
      // Every other page as a UTF-8 page, whose references decode otherwise.
      if (!same_scan(page, true,
                     "inside: " + s + " filler " + std::to_string(kind) + " boundary " +
                         std::to_string(before) + " bytes before",
                     before % 2 == 1))
        return;
    }
  }
  for (const char* snippet : kOutsideSnippets) {
    const std::string s = snippet;
    for (std::size_t before = 0; before <= s.size() + 1; ++before, kind = (kind + 1) % 4) {
      std::string page = filler(kind, kPageBufferSize - before) + s + form + "x</form>";
      ++pages;
      if (!same_scan(page, true,
                     "outside: " + s + " filler " + std::to_string(kind) + " boundary " +
                         std::to_string(before) + " bytes before"))
        return;
    }
  }
  EXPECT_GT(pages, 1000);
}

// Before a form, text and tags that cannot matter are passed over 64 bytes at a time: each
// snippet, with tags that do matter or that meet a '<' before their '>', is put at every
// place of such a block, after text alone or after a dull tag, with ordinary markup after it.
TEST(ScanDifferential, MarkupAtEveryPlaceOfABlock) {
  const char* const snippets[] = {
      "<b title=\"<form action=1>\">",
      "<a href=x <form action=2>",
      "<>x<form action=3>y>",
      "</>x<form action=4>y>",
      "<<form action=5>>",
      "</<form action=6>>",
      "<FORM action=7>",
      "<Meta charset=euc-jp>",
      "</HTML>",
      "<font><form action=8>",
      "<td x=\"<br>\"<form>",
      "<!-- <form action=9> -->",
      "<p><form action=10>",
      "</h1><form action=11>",
      "<img src=\"a.gif\" alt=\">\"><form action=12>",
      "<textarea><form action=13></textarea><form action=14>",
      "<TEXTAREA x=\"<form action=15>\"><</textarea><form action=16>",
      "<te><tex><template><form action=17>",
      "<title>t</title><textareax>&</textarea><form>",
  };
  std::string after;
  while (after.size() < 300) after += "<div><span>x</span></div>\n";
  const std::string form = "<form action=/last><input name=a>x</form>";
  int pages = 0;
  for (BlockScan way : block_scans()) {
    UseBlockScan use(way);
    for (const char* snippet : snippets) {
      for (std::size_t lead = 0; lead < 2 * kBlockBytes; ++lead) {
        // Text that puts the snippet at every place of a block, or a dull tag right before it.
        std::string text = "<td>" + std::string(lead % kBlockBytes, 'x');
        if (lead >= kBlockBytes) text += "<i>";
        ++pages;
        if (!same_scan(text + snippet + after + form, false,
                       std::string(snippet) + " after " + text + use.name()))
          return;
      }
    }
  }
  EXPECT_GE(pages, 1920 * static_cast<int>(block_scans().size()));
}

// The same snippets as whole small pages, and cut off after every byte: the end of the page
// in text, in a name, in an entity and inside every kind of tag.
TEST(ScanDifferential, PagesEndingAtEveryByte) {
  for (const char* snippet : kInsideSnippets) {
    const std::string page = "<form action=/f>" + std::string(snippet);
    for (std::size_t cut = 0; cut <= page.size(); ++cut)
      for (bool every : {false, true})
        if (!same_scan(page.substr(0, cut), every,
                       "cut after " + std::to_string(cut) + ": " + page))
          return;
  }
  for (const char* snippet : kOutsideSnippets) {
    const std::string page = std::string(snippet) + "<form><input name=a>";
    for (std::size_t cut = 0; cut <= page.size(); ++cut)
      if (!same_scan(page.substr(0, cut), true, "cut after " + std::to_string(cut) + ": " + page))
        return;
  }
}

// CRs anywhere and a Ctrl-Z that ends the page early.
TEST(ScanDifferential, CarriageReturnsAndCtrlZ) {
  const std::string page =
      "<form action=/f>\r\n<input\r type=radio name=r value=1>One\r\n<br><br>\r\nx &amp;\r"
      "y<select name=s><option>a\r\n<option value=2>b</select>\r\n</form>\r\n";
  for (std::size_t at = 0; at <= page.size(); ++at) {
    std::string with_cr = page.substr(0, at) + "\r" + page.substr(at);
    std::string with_z = page.substr(0, at) + "\x1A" + page.substr(at);
    if (!same_scan(with_cr, true, "CR at " + std::to_string(at))) return;
    if (!same_scan(with_z, true, "Ctrl-Z at " + std::to_string(at))) return;
  }
  // A block of CRs only, a Ctrl-Z in a later block.
  std::string big = "<form>a" + std::string(kPageBufferSize, '\r') + "b<input name=x>c";
  big += std::string(kPageBufferSize - 5, ' ') + "d\x1A<input name=y>e</form>";
  EXPECT_TRUE(same_scan(big, true, "CR block, Ctrl-Z in a later block"));
}

// Tag soup from a fixed seed, with pieces long enough that many pages run over several
// buffers, forms fill their data files and offset tables, and pages hold more than 26 forms.
TEST(ScanDifferential, GeneratedPages) {
  const std::string long_text(5000, 'y'), long_comment = "<!--" + std::string(20000, 'c') + "-->";
  const std::string long_value = "<input name=\"" + std::string(300, 'n') +
                                 "\" value=" + std::string(200, 'v') + " type=checkbox>";
  const std::string many_inputs = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "<input type=hidden name=h value=" + std::to_string(i) + ">";
    return s;
  }();
  const std::string blanks(3000, ' ');
  const std::string pieces[] = {
      "<form action=/a method=post>",
      "<form>",
      "</form>",
      "<FORM ACTION=\"/b\" METHOD=GET>",
      "<input name=n>",
      "<input type=radio",
      " name=r",
      " value=\"v w\"",
      " checked",
      ">",
      "<select name=s>",
      "<select>",
      "<option",
      "<option value=1 selected>",
      "</select>",
      "<br>",
      "<p>",
      "<p ",
      "<table>",
      "<tr>",
      "<td>",
      "</td>",
      "<a href=x>",
      "</a>",
      "</a ",
      "<!--",
      "-->",
      "&amp;",
      "&",
      ";",
      "\"",
      "=",
      " ",
      "\n",
      "\t",
      "\r",
      "\r\n",
      "text",
      "x",
      "<button name=b value=1>",
      "<button type=reset>",
      "</button>",
      "<fieldset disabled>",
      "</fieldset>",
      "<legend>",
      "</legend>",
      "<optgroup disabled>",
      "</optgroup>",
      " disabled",
      "<select name=l size=5>",
      "<input type=image name=i alt=Go>",
      "<!-->",
      "<!DOCTYPE html>",
      " form=f",
      "<form id=f>",
      "<form id=g action=/g>",
      "<input name=o form=f>",
      "<select name=fs form=g>",
      "<textarea name=ft form=f>",
      "</textarea>",
      "<button name=fb form=g>",
      "\x82\xA0",
      "\x93\xFA",
      "<meta charset=euc-jp>",
      "<meta content=\"x; charset=sjis\">",
      "<",
      "<meta charset=utf-8>",
      // UTF-8, whole and broken, and references beyond ASCII
      "Caf\xC3\xA9",
      "\xE2\x82\xAC",
      "\xF0\x9F\x98\x80",
      "\xEF\xBD\x9E",
      "\xE3\x81",
      "\xC2\x80",
      "&#x2713;",
      "&eacute;",
      "&#128512;",
      "&#0;",
      "&#xD800;",
      "&euro",
      "&CounterClockwiseContourIntegral;",
      "&#xFF5E;",
      "&yen;",
      "&nbsp;",
      "<input name=u value=\"&#233;&copy;&NotEqualTilde;\">",
      "</",
      "/",
      "<div class=\"c\">",
      "</html>",
      "<b>",
      "<font>",
      "<img src=\"a.gif\">",
      std::string(1, '\0'),
      long_text,
      long_comment,
      long_value,
      many_inputs,
      blanks,
  };
  std::mt19937 random(20240611);
  int big_pages = 0, ended_in_tag = 0, forms = 0;
  for (int n = 0; n < 500; ++n) {
    std::string page;
    const int count = static_cast<int>(random() % (n % 5 == 0 ? 2000 : 80));
    for (int i = 0; i < count; ++i) {
      // Long pieces now and then; a Ctrl-Z very rarely.
      std::size_t k = random() % std::size(pieces);
      if (pieces[k].size() > 100 && random() % 4 != 0) k = random() % 40;
      page += pieces[k];
      if (random() % 5000 == 0) page += '\x1A';
    }
    if (page.size() > kPageBufferSize) ++big_pages;
    // Every third page as a UTF-8 page that was not converted.
    const bool utf8 = n % 3 == 0;
    scan_reference::Result r = scan_reference::scan(page, n % 2 == 0, utf8);
    ended_in_tag += r.ended_in_tag;
    forms += r.forms;
    // Each page with one way of searching markup before a form, in turn.
    const std::vector<BlockScan> ways = block_scans();
    UseBlockScan use(ways[static_cast<std::size_t>(n) % ways.size()]);
    if (!same_scan(page, n % 2 == 0, "generated page " + std::to_string(n) + use.name(), utf8))
      return;
  }
  EXPECT_GT(big_pages, 50);  // the soup really crosses buffers
  EXPECT_GT(ended_in_tag, 20);
  EXPECT_GT(forms, 300);
}

// Form markup as pages write it today, from a fixed seed: attributes with whole and partial
// names in any case, blanks of all three kinds around names and '=', values in both quotes,
// unquoted and bare, with '>', quotes and character references inside, every type value; now
// and then a stray quote or a page cut short anywhere.
class MarkupGenerator {
 public:
  explicit MarkupGenerator(unsigned seed) : random_(seed) {}

  std::string page() {
    std::string page;
    const int forms = 1 + pick(3);
    for (int f = 0; f < forms; ++f) {
      if (pick(6) == 0) page += "<textarea>" + textarea_content();  // before the form
      page += text() + tag(pick(2) ? "form" : "FORM", kFormNames) + text();
      const int elements = pick(25);
      for (int i = 0; i < elements; ++i) page += element() + text();
      page += pick(4) ? "</form>" : "";
    }
    if (pick(4) == 0) page = page.substr(0, random_() % (page.size() + 1));
    return page;
  }

 private:
  static constexpr const char* kFormNames[] = {"action",       "ACTION",  "method",
                                               "Method",       "enctype", "accept-charset",
                                               "autocomplete", "actions", "id"};
  static constexpr const char* kInputNames[] = {
      "type",  "TYPE",     "name",   "Name", "value",    "VALUE", "checked", "class",
      "title", "tabindex", "vspace", "size", "readonly", "namex", "nam",     "onclick"};
  static constexpr const char* kSelectNames[] = {"name",  "NAME",     "multiple", "size",
                                                 "names", "onchange", "m"};
  static constexpr const char* kOptionNames[] = {"value", "Value",     "selected", "style",
                                                 "label", "selectedx", "v"};
  static constexpr const char* kTextareaNames[] = {"name",  "NAME",  "rows", "cols",
                                                   "value", "names", "wrap"};
  static constexpr const char* kValues[] = {
      "",
      "a",
      "a b",
      "x>y",
      "post",
      "POST",
      "get",
      "text",
      "password",
      "hidden",
      "submit",
      "checkbox",
      "radio",
      "reset",
      "image",
      "file",
      "button",
      "search",
      "email",
      "Hidden",
      "multipart/form-data",
      "A&amp;B",
      "&#65;&#x3e;",
      "&lt;&gt;&quot;&apos;&nbsp;",
      "&amp",
      "&#128;&copy;&#0;",
      "&#127;&#x7f;&#1;&#X41;",
      "&&amp;;",
      "a\"b",
      "it's",
      "/cgi/q?a=1&b=2",
      "\x82\xA0\x93\xFA",
      "line\nbreak\ttab",
      "=",
      "/",
      "on",
  };

  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  template <std::size_t N>
  const char* any(const char* const (&pool)[N]) {
    return pool[random_() % N];
  }

  std::string blanks(int at_least) {
    static const char kBlanks[] = {' ', '\t', '\n'};
    std::string out;
    for (int n = at_least + pick(3); n > 0; --n) out += kBlanks[pick(3)];
    return out;
  }

  std::string value() {
    std::string v = pick(10) == 0 ? std::string(100 + pick(60), 'v') : any(kValues);
    switch (pick(4)) {
      case 0: return v;  // unquoted: it runs to a blank or '>'
      case 1: return v.find('\'') == std::string::npos ? "'" + v + "'" : "\"" + v + "\"";
      default: return v.find('"') == std::string::npos ? "\"" + v + "\"" : "'" + v + "'";
    }
  }

  template <std::size_t N>
  std::string tag(const char* name, const char* const (&names)[N]) {
    std::string out = "<" + std::string(name);
    const int count = pick(6);
    for (int i = 0; i < count; ++i) {
      const bool after_quote = !out.empty() && (out.back() == '"' || out.back() == '\'');
      out += after_quote && pick(3) == 0 ? "" : pick(6) == 0 ? "/" : blanks(1);
      out += any(names);
      if (pick(5)) out += blanks(0) + "=" + blanks(0) + value();
    }
    out += blanks(0);
    if (pick(8) == 0) out += "/";
    if (pick(30) == 0) out += pick(2) ? "\"" : "'";  // a quote that never closes
    return out + ">";
  }

  std::string element() {
    switch (pick(11)) {
      case 9: return tag(pick(2) ? "textarea" : "TEXTAREA", kTextareaNames);
      case 10: return textarea_content();
      case 0: return tag(pick(2) ? "select" : "SELECT", kSelectNames);
      case 1: return tag("option", kOptionNames);
      case 2: return "</select>";
      case 3: return "<br>";
      case 4: return tag(pick(4) ? "input" : "inputs", kInputNames);
      default: return tag(pick(3) ? "input" : "INPUT", kInputNames);
    }
  }

  // What follows a textarea start tag: its content, now and then without its end tag.
  std::string textarea_content() {
    static const char* const kContent[] = {
        "",  "\n", "\nline\nline", "a &amp; b &#65;&#x3C;", "<input name=z>", "</textar", "<",
        "&", "\0", "<b>x</b>",     "&lt;/textarea>",        "</form>",        "\x82\xA0", "\n\n",
    };
    std::string out;
    for (int n = pick(4); n > 0; --n) out += kContent[pick(14)];
    if (pick(6)) out += pick(2) ? "</textarea>" : pick(2) ? "</TEXTAREA >" : "</textareas\n>";
    return out;
  }

  std::string text() {
    static const char* const kText[] = {"", " ", "\n", "label ", "A&amp;B ", "x", "\x82\xA0 "};
    return kText[pick(7)];
  }

  std::mt19937 random_;
};

TEST(ScanDifferential, GeneratedFormMarkup) {
  MarkupGenerator generate(20261220);
  int ended_in_tag = 0, forms = 0, ended_in_textarea = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string page = generate.page();
    scan_reference::Result r = scan_reference::scan(page, n % 2 == 0);
    ended_in_tag += r.ended_in_tag;
    forms += r.forms;
    std::string folded = page;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t last_start = folded.rfind("<textarea"), last_end = folded.rfind("</textarea");
    ended_in_textarea += !r.ended_in_tag && last_start != std::string::npos &&
                         (last_end == std::string::npos || last_end < last_start);
    if (!same_scan(page, n % 2 == 0, "generated form markup " + std::to_string(n) + ": " + page))
      return;
  }
  EXPECT_GT(ended_in_tag, 100);
  EXPECT_GT(forms, 3000);
  EXPECT_GT(ended_in_textarea, 100);  // the page ends inside a textarea's content
}

// Forms past the sizes that once cut them: long text runs, many records and break records,
// more than 26 forms, long strings in every record.
TEST(ScanDifferential, LargeForms) {
  std::string long_text = "<form>";
  for (int i = 0; i < 4000; ++i) long_text += "word and <input name=i" + std::to_string(i) + "> ";
  std::string many_records = "<form>";
  for (int i = 0; i < 1100; ++i) many_records += i % 3 ? "<input name=a>" : "<br><br>x";
  std::string many_forms;
  for (int i = 0; i < 30; ++i) many_forms += "<form action=/f" + std::to_string(i) + ">x</form>";
  std::string long_records = "<form action=\"" + std::string(200, 'a') + "\">";
  for (int i = 1; i < 60; ++i)
    long_records += "<input type=radio name=" + std::string(i * 3, 'n') + " value=\"" +
                    std::string(i * 2, 'v') + "\" id=" + std::string(i, 'i') + ">";
  std::string words;
  for (int i = 0; i < 9000; ++i) words += "abc def ";
  const std::string long_run = "<form>" + words + "<input name=a>b c<p>d" + words + "</form>";
  for (const std::string& page : {long_text, many_records, many_forms, long_records, long_run})
    for (bool every : {false, true}) EXPECT_TRUE(same_scan(page, every, page.substr(0, 60)));
}

// A string of kMaxString bytes is whole; one byte more ends the scan with the limit's message,
// in a value (also one made of character references), an option's text and a textarea.
TEST(ScanDifferential, TheStringLimit) {
  const std::string full(kMaxString, 'v');
  std::string references;
  for (std::size_t i = 0; i < kMaxString / 2; ++i) references += "&amp;x";
  const std::string pages[] = {
      "<form><input name=a value=" + full + ">x</form>",
      "<form><input name=a value=" + full + "w>x</form>",
      "<form><input type=hidden name=a value=\"" + references + "\">x</form>",
      "<form><input type=hidden name=a value=\"" + references + "&lt;\">x</form>",
      "<form><select name=s><option>" + full + "</select></form>",
      "<form><select name=s><option>" + full + "w</select></form>",
      "<form><textarea name=t>" + full + "</textarea></form>",
      "<form><textarea name=t>" + full + "w</textarea></form>",
      "<form><input name=a>" + full.substr(1) + " after</form>",  // the label ends in its blank
      "<form><input name=a>" + full + " after</form>",
  };
  int refused = 0;
  for (const std::string& page : pages) {
    refused += scan_reference::scan(page, false).string_too_long;
    EXPECT_TRUE(same_scan(page, false, page.substr(0, 40)));
  }
  EXPECT_EQ(refused, 5);
}

// Every page of the corpus of real pages after nkf, as it is, with CR LF line ends, and cut
// off at a few places.
TEST(ScanDifferential, CorpusPages) {
  const std::string dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << no_corpus();
  TempDir work;
  std::vector<std::string> names = list_dir(dir);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const std::string source = dir + "/" + name, converted = work.file("page.txt");
    const char* argv[] = {"nkf.exe", "-sO", source.c_str(), converted.c_str(), nullptr};
    ASSERT_EQ(run_program("nkf", argv), 0) << name;
    const std::string page = read_file(converted);
    std::remove(converted.c_str());
    std::string crlf;
    for (char c : page) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (bool every : {false, true}) {
      EXPECT_TRUE(same_scan(page, every, name));
      EXPECT_TRUE(same_scan(crlf, every, name + " with CR LF"));
    }
    for (int part = 1; part < 8; ++part)
      EXPECT_TRUE(same_scan(page.substr(0, page.size() * part / 8), true,
                            name + " cut at " + std::to_string(part) + "/8"));
  }
}

}  // namespace
