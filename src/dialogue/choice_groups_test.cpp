#include "dialogue/choice_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

FormBuilder& radios(FormBuilder& b, const std::string& name, int count, int checked = -1) {
  for (int i = 0; i < count; ++i)
    b.input('a', i == checked, {"n" + name, "v" + std::to_string(i)}).label("");
  return b;
}

FormBuilder& checkboxes(FormBuilder& b, const std::string& name, int count) {
  for (int i = 0; i < count; ++i)
    b.input('c', false, {"n" + name, "v" + std::to_string(i)}).label("");
  return b;
}

const std::string kHeader = "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n";

}  // namespace

// Every way a group ends; the pairs stand in the order of their fields, each choice's where
// its item stands and the submit pair where its button stands, whenever they are asked.
TEST(ChoiceGroups, EveryGroupEndCommitsInFieldOrder) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string input;
    std::string pairs;
  };
  Case cases[] = {
      {"break record",
       form()
           .input('a', true, {"nr", "va"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .brk()
           .input('h', false, {"nk", "v2"})
           .label("")
           .end(),
       "\n", "r=a\nh=1\nk=2\n"},
      {"select record",
       form()
           .input('c', true, {"nc", "va"})
           .label("")
           .input('s', false, {"ngo", "vGo"})
           .label("")
           .select(false, "s")
           .option(false, {"vx"})
           .text("X")
           .end(),
       "\n\n", "c=a\ngo=Go\ns=x\n"},
      {"text field",
       form()
           .input('c', true, {"nc", "va"})
           .label("")
           .input('t', false, {"nt"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .end(),
       "\ntyped\n", "c=a\nt=typed\nh=1\n"},
      {"another name",
       form()
           .input('a', false, {"nr", "va"})
           .label("")
           .input('a', false, {"nr", "vb"})
           .label("")
           .input('c', true, {"nc", "vz"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .end(),
       "1\n\n\n", "r=b\nc=z\nh=1\n"},
      {"end of form",
       form()
           .input('c', true, {"nc", "va"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .input('c', true, {"nc", "vb"})
           .label("")
           .end(),
       "\n", "c=a\nh=1\nc=b\n"},
      {"a password field",
       form().input('a', true, {"nr", "va"}).label("").input('p', false, {"npw"}).label("").end(),
       "\nsecret\n", "r=a\npw=secret\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
  }
}

// A radio group with nothing checked is asked; Enter alone leaves it so, and it sends nothing.
TEST(ChoiceGroups, RadioGroupWithoutCheckMayStaySo) {
  struct Case {
    std::string input, pairs;
    int prompts;
  } cases[] = {{"\n", "", 1}, {"2\n\n", "r=2\n", 2}};
  for (const Case& c : cases) {
    FormBuilder b = form();
    ChildRun run = play(radios(b, "r", 3).brk().end(), c.input);
    EXPECT_EQ(run.report, completed(c.pairs)) << c.input;
    EXPECT_EQ(count_of(run.out, format(kTextSingleChoicePrompt, 2)), c.prompts) << c.input;
  }
}

// Of radio buttons that say checked the last counts, as in a browser.
TEST(ChoiceGroups, LastCheckedRadioCounts) {
  FormBuilder b = form();
  b.input('a', true, {"nr", "va"})
      .label("")
      .input('a', false, {"nr", "vb"})
      .label("")
      .input('a', true, {"nr", "vc"})
      .label("");
  ChildRun run = play(b.brk().end(), "\n");
  EXPECT_EQ(run.report, completed("r=c\n"));
}

TEST(ChoiceGroups, SingleSelectDefaultsToItsFirstOrSelectedOption) {
  struct Case {
    int selected;
    std::string pair;
  } cases[] = {{-1, "s=o0\n"}, {2, "s=o2\n"}, {1, "s=o1\n"}};
  for (const Case& c : cases) {
    FormBuilder b = form();
    b.select(false, "s");
    for (int i = 0; i < 3; ++i)
      b.option(i == c.selected, {"vo" + std::to_string(i)}).text("Opt" + std::to_string(i));
    ChildRun run = play(b.end_select().end(), "\n");
    EXPECT_EQ(run.report, completed(c.pair)) << c.selected;
    // The listing shows exactly one selected option.
    EXPECT_EQ(count_of(run.out, "\x81\x79"), 1) << c.selected;
  }
}

// A multiple select sends every option selected, those the page selects and those chosen.
TEST(ChoiceGroups, MultipleSelectSendsEverySelectedOption) {
  FormBuilder b = form();
  b.select(true, "m")
      .option(true, {"va"})
      .text("A")
      .option(false, {"vb"})
      .text("B")
      .option(true, {"vc"})
      .text("C");
  ChildRun run = play(b.end_select().end(), "1\n\n");
  EXPECT_EQ(run.report, completed("m=a\nm=b\nm=c\n"));
  EXPECT_NE(run.out.find("\n0 \x81\x79"
                         "A\x81\x7A \n1 \x81\x71"
                         "B\x81\x72 \n2 \x81\x79"
                         "C\x81\x7A "),
            std::string::npos);
}

// Which options a select sends untouched: a drop-down list its last option that says selected
// (nothing when that one is disabled), else its first option that is not disabled; a list box
// those that say selected, nothing when none does. A disabled option is never listed; a
// disabled select is passed over whole.
TEST(ChoiceGroups, WhatASelectSendsUntouched) {
  constexpr std::uint32_t kSelected = 1, kListBox = 2, kDisabled = 4;
  struct Case {
    const char* what;
    std::uint32_t select;
    std::vector<std::uint32_t> options;
    std::string pairs;
    int listed;
  } cases[] = {
      {"first option", 0, {0, 0, 0}, "s=o0\n", 3},
      {"last selected", 0, {kSelected, 0, kSelected}, "s=o2\n", 3},
      {"first not disabled", 0, {kDisabled, 0, 0}, "s=o1\n", 2},
      {"selected but disabled", 0, {0, kSelected | kDisabled, 0}, "", 2},
      {"list box, none selected", kListBox, {0, 0, 0}, "", 3},
      {"list box, one selected", kListBox, {0, kSelected, 0}, "s=o1\n", 3},
      {"disabled select", kDisabled, {kSelected, 0, 0}, "", 0},
  };
  for (const Case& c : cases) {
    FormBuilder b = form();
    b.select_flags(c.select, "s");
    for (std::size_t i = 0; i < c.options.size(); ++i)
      b.option_flags(c.options[i], {"vo" + std::to_string(i)}).text("Opt" + std::to_string(i));
    ChildRun run = play(b.end_select().end(), "\n");
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    EXPECT_EQ(count_of(run.out, "\x81\x79") + count_of(run.out, "\x81\x71"), c.listed) << c.what;
  }
}

// An option's text is stripped of its blanks and line breaks and each stretch of them inside
// made one blank, as in a browser; without a value attribute it is the value too.
TEST(ChoiceGroups, OptionTextIsItsLineTrimmed) {
  struct Case {
    std::initializer_list<std::string> value;
    std::string text, shown, pair;
  } cases[] = {
      {{}, "Level 2\nmore", "Level 2 more", "lv=Level 2 more\n"},
      {{}, " Two  \t words ", "Two words", "lv=Two words\n"},
      {{}, "\nTokyo\n", "Tokyo", "lv=Tokyo\n"},  // one option to an indented line
      {{}, " Osaka ", "Osaka", "lv=Osaka\n"},
      {{}, "\n", "", "lv=\n"},
      {{"v3"}, "\nKyoto ", "Kyoto", "lv=3\n"},
      {{"v 4 "}, " Nara", "Nara", "lv= 4 \n"},  // a value attribute is kept as it is
  };
  for (const Case& c : cases) {
    FormBuilder b = form();
    b.select(false, "lv").option(false, c.value).text(c.text);
    ChildRun run = play(b.end_select().end(), "\n");
    EXPECT_EQ(run.report, completed(c.pair)) << c.text;
    EXPECT_NE(run.out.find("\n0 \x81\x79" + c.shown + "\x81\x7A "), std::string::npos) << c.text;
  }
}

// The marker always fits: a label too long for it is cut to 77 bytes, never half a
// character, so the listing closes its bracket. The value stays whole.
// An option's label is listed whole, however long, with its closing bracket.
TEST(ChoiceGroups, LongOptionLabelsAreWhole) {
  const std::string ascii(300, 'x'), japanese = std::string(76, 'y') + "\x82\xA0";
  for (const std::string& text : {ascii, japanese}) {
    FormBuilder b = form();
    b.select(false, "s").option(false, {"v1"}).text(text);
    ChildRun run = play(b.end_select().end(), "\n");
    EXPECT_EQ(run.report, completed("s=1\n"));
    EXPECT_NE(run.out.find("\n0 \x81\x79" + text + "\x81\x7A "), std::string::npos) << text;
  }
}

TEST(ChoiceGroups, TwelveCheckboxesAskTwoPages) {
  FormBuilder b = form();
  ChildRun run = play(checkboxes(b, "c", 12).end(), "3\n\n11\n2\n\n");
  EXPECT_EQ(run.report, completed("c=2\nc=3\nc=11\n"));
  std::string first_page = format(kTextMultiplePageHeader, 0, 9);
  std::string last_page = format(kTextMultiplePageHeader, 10, 11);
  ASSERT_EQ(count_of(run.out, first_page), 2);
  ASSERT_EQ(count_of(run.out, last_page), 3);
  // The last page lists items 2 to 11 (3 checked on the first page).
  std::string listing;
  for (int i = 2; i <= 11; ++i)
    listing += "\n" + std::to_string(i) + " " + (i == 3 ? "\x81\xA1" : "\x81\xA0");
  EXPECT_NE(run.out.find("\n\n" + listing + last_page), std::string::npos);
}

// A group of exactly ten is asked once, at its end, as a group of fewer is: a single choice
// as the short list with its default, a multiple choice as one page. By then the page text
// after the tenth item is in its label.
TEST(ChoiceGroups, GroupOfExactlyTenIsAskedOnceAtItsEnd) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string input, last_line, prompt, pairs;
  };
  auto items = [](char type, int checked) {
    FormBuilder b = form();
    for (int i = 0; i < 10; ++i)
      b.input(type, i == checked, {"ng", "v" + std::to_string(i)}).label("L").text("more");
    return b.brk().end();
  };
  auto options = [](bool multiple) {
    FormBuilder b = form();
    b.select(multiple, "s");
    for (int i = 0; i < 10; ++i)
      b.option(i == 4, {"v" + std::to_string(i)}).text("O" + std::to_string(i));
    return b.end_select().text("after").brk().end();
  };
  const std::string single = format(kTextSingleChoicePrompt, 9);
  const std::string page = format(kTextMultiplePageHeader, 0, 9);
  Case cases[] = {
      {"radio", items('a', 3), "\n", "\n9 \x81\x9BLmore", single, "g=3\n"},
      {"radio chosen at the prompt", items('a', -1), "7\n\n", "\n9 \x81\x9BLmore", single, "g=7\n"},
      {"checkbox", items('c', 9), "\n", "\n9 \x81\xA1Lmore", page, "g=9\n"},
      {"single select", options(false), "\n",
       "\n9 \x81\x71O9\x81\x72"
       "after ",
       single, "s=4\n"},
      {"multiple select", options(true), "9\n\n",
       "\n9 \x81\x71O9\x81\x72"
       "after ",
       page, "s=4\ns=9\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    EXPECT_EQ(count_of(run.out, format(kTextSinglePageHeader, 0, 9)), 0) << c.what;
    // The first listing ends with the tenth item, its label whole, and the prompt.
    std::size_t first = run.out.find(c.prompt);
    ASSERT_NE(first, std::string::npos) << c.what;
    EXPECT_EQ(run.out.substr(0, first).rfind(c.last_line), first - c.last_line.size()) << c.what;
    // Asked once: the prompt comes again only after an answer other than Enter alone.
    int answers = count_of(c.input, "\n");
    EXPECT_EQ(count_of(run.out, c.prompt), answers) << c.what;
  }
}

// The page of ten is asked when the eleventh item arrives, before it is stored: the tenth
// label is whole, the eleventh item is not on the page and has not taken the first one's
// label slot. The rest is asked at the end of the group.
TEST(ChoiceGroups, FullPageIsAskedWhenTheEleventhItemArrives) {
  struct Case {
    char type;
    std::string page, last_page, off, input, pairs;
  } cases[] = {
      {'c', format(kTextMultiplePageHeader, 0, 9), format(kTextMultiplePageHeader, 10, 10),
       "\x81\xA0", "0\n\n\n", "c=0\n"},
      {'a', format(kTextSinglePageHeader, 0, 9), format(kTextSinglePageHeader, 10, 10), "\x81\x9B",
       "\n10\n\n", "c=10\n"},
  };
  for (const Case& c : cases) {
    FormBuilder b = form();
    for (int i = 0; i < 11; ++i)
      b.input(c.type, false, {"nc", "v" + std::to_string(i)})
          .label("L" + std::to_string(i))
          .text("more");
    ChildRun run = play(b.end(), c.input);
    EXPECT_EQ(run.report, completed(c.pairs)) << c.type;
    std::size_t page = run.out.find(c.page);
    ASSERT_NE(page, std::string::npos) << c.type;
    std::string listed = "\n0 " + c.off + "L0more";
    for (int i = 1; i < 10; ++i)
      listed += "\n" + std::to_string(i) + " " + c.off + "L" + std::to_string(i) + "more";
    EXPECT_EQ(run.out.substr(page - listed.size(), listed.size()), listed) << c.type;
    EXPECT_EQ(count_of(run.out, c.page), c.type == 'c' ? 2 : 1) << c.type;
    EXPECT_GT(run.out.find(c.last_page), page) << c.type;
    EXPECT_NE(run.out.find("\n10 " + c.off + "L10more"), std::string::npos) << c.type;
  }
}

// A navigation key at the page asked for the eleventh item leaves the form at once: that item
// and the group are dropped, nothing after them is asked.
TEST(ChoiceGroups, NavigationAtThePageOfTheEleventhItemLeavesTheForm) {
  struct Case {
    std::string key;
    std::string result;
  } cases[] = {{"\x1B", "escape"}, {"b", "back"}, {"F", "forward"}};
  for (char type : {'a', 'c'}) {
    for (const Case& c : cases) {
      FormBuilder b = form();
      b.input('h', false, {"nh", "v1"}).label("");
      for (int i = 0; i < 12; ++i) b.input(type, true, {"nr", "v" + std::to_string(i)}).label("");
      ChildRun run = play(b.input('t', false, {"nt"}).label("").end(), c.key + "typed\n");
      EXPECT_EQ(run.report, "result=" + c.result + "\ncharset=0\nh=1\n") << type << c.key;
      EXPECT_EQ(run.out.substr(run.out.size() - 5), "\n\n\n\n\n") << type << c.key;
      EXPECT_EQ(run.out.find("\n10 "), std::string::npos) << type << c.key;
      EXPECT_EQ(count_of(run.out, kTextEnterPlease), 0) << type << c.key;
    }
  }
}

TEST(ChoiceGroups, TwentyRadiosWithoutChoiceSendNothing) {
  FormBuilder b = form();
  ChildRun run = play(radios(b, "r", 20).end(), "\n\n");
  EXPECT_EQ(run.report, completed(""));
  EXPECT_EQ(count_of(run.out, format(kTextSinglePageHeader, 10, 19)), 1);
}

TEST(ChoiceGroups, ThirteenRadiosAskTheLastPageAtTheCommit) {
  FormBuilder b = form();
  ChildRun run = play(radios(b, "r", 13, 1).end(), "\n12\n\n");
  EXPECT_EQ(run.report, completed("r=12\n"));
  EXPECT_EQ(count_of(run.out, format(kTextSinglePageHeader, 10, 12)), 2);
}

TEST(ChoiceGroups, RadioLabelBecomesTheCurrentChoice) {
  FormBuilder b = form();
  for (int i = 0; i < 11; ++i)
    b.input('a', i == 4, {"nr", "v" + std::to_string(i)}).label("R" + std::to_string(i));
  ChildRun run = play(b.end(), "\n\n");
  EXPECT_EQ(count_of(run.out, format(kTextCurrentChoicePrompt, "R4")), 2);
  EXPECT_EQ(run.report, completed("r=4\n"));
}

// A long single-choice group shows its real current choice on every page, the first one
// included, although the checked or selected item comes later in the page: its pages list at
// most one item as chosen, the one that is sent, and of several the page chooses that is the
// last. A number typed at a page takes the place of what the page had chosen, also of what it
// chooses on a later page.
TEST(ChoiceGroups, EveryPageShowsTheRealCurrentChoice) {
  struct Case {
    const char* what;
    char kind;                // 'a' radio, 'S' a select's option
    std::vector<int> chosen;  // the items the page checks or selects
    std::string input;
    std::string current_first, current_last;  // the current choice on the two pages
    int marked_first, marked_last;            // items listed as chosen: on the first page as first
                                    // listed, on the last page (items 5 to 14) as last listed
    std::string pair;
  } cases[] = {
      {"radio checked on the last page", 'a', {12}, "\n\n", "L12", "L12", 0, 1, "r=12\n"},
      {"option selected on the last page", 'S', {12}, "\n\n", "L12", "L12", 0, 1, "r=o12\n"},
      {"none checked", 'a', {}, "\n\n", "", "", 0, 0, ""},
      {"none selected: the first option", 'S', {}, "\n\n", "L0", "L0", 1, 0, "r=o0\n"},
      {"typed on the first page", 'S', {12}, "3\n\n\n", "L12", "L3", 0, 0, "r=o3\n"},
      {"typed on the first page, a radio", 'a', {12}, "3\n\n\n", "L12", "L3", 0, 0, "r=3\n"},
      {"two checked: the last counts", 'a', {2, 13}, "\n\n", "L13", "L13", 0, 1, "r=13\n"},
      {"three checked: the last counts", 'a', {3, 12, 14}, "\n\n", "L14", "L14", 0, 1, "r=14\n"},
      {"selected on both pages: the later", 'S', {1, 12}, "\n\n", "L12", "L12", 0, 1, "r=o12\n"},
      {"selected on the first page only", 'S', {4}, "\n\n", "L4", "L4", 1, 0, "r=o4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormBuilder b = form();
    if (c.kind == 'S') b.select(false, "r");
    for (int i = 0; i < 15; ++i) {
      bool on = std::find(c.chosen.begin(), c.chosen.end(), i) != c.chosen.end();
      std::string label = "L" + std::to_string(i);
      if (c.kind == 'S') {
        b.option(on, {"vo" + std::to_string(i)}).text(label);
      } else {
        b.input('a', on, {"nr", "v" + std::to_string(i)}).label(label);
      }
    }
    if (c.kind == 'S') b.end_select();
    ChildRun run = play(b.end(), c.input);
    EXPECT_EQ(run.report, completed(c.pair));
    const std::string first = format(kTextSinglePageHeader, 0, 9);
    const std::string last = format(kTextSinglePageHeader, 10, 14);
    std::size_t first_at = run.out.find(first), last_at = run.out.rfind(last);
    ASSERT_NE(first_at, std::string::npos);
    ASSERT_NE(last_at, std::string::npos);
    // Each page: the listing before its header, the current choice after it.
    std::string first_page = run.out.substr(0, first_at);
    std::string last_page =
        run.out.substr(run.out.rfind("\n5 ", last_at), last_at - run.out.rfind("\n5 ", last_at));
    const std::string first_prompt =
        "\r" + format(kTextCurrentChoicePrompt, c.current_first.c_str());
    EXPECT_EQ(run.out.substr(first_at + first.size(), first_prompt.size()), first_prompt)
        << "first page";
    EXPECT_NE(run.out.find(format(kTextCurrentChoicePrompt, c.current_last.c_str()), last_at),
              std::string::npos)
        << "last page";
    const char* on_mark = c.kind == 'S' ? "\x81\x79" : "\x81\x9C";
    EXPECT_EQ(count_of(first_page, on_mark), c.marked_first) << first_page;
    EXPECT_EQ(count_of(last_page, on_mark), c.marked_last) << last_page;
  }
}

// A later option that says selected but is disabled takes the choice of a drop-down list from
// the options before it and sends nothing: the first page shows no choice. A multiple select
// reads nothing ahead: every page marks what the page selects on it, and all of it is sent.
TEST(ChoiceGroups, LongSelectsShowWhatTheySend) {
  struct Case {
    const char* what;
    bool multiple;
    std::vector<std::uint32_t> flags;  // by option: 1 selected, 4 disabled
    int marked_first, marked_last;     // options marked on the first page, on the last
    std::string current_first, pairs;  // a single select's current choice on the first page
  } cases[] = {
      {"disabled selected later", false, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}, 0, 0, "", ""},
      {"multiple, selected on both pages",
       true,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
       1,
       1,
       "",
       "m=o0\nm=o12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormBuilder b = form();
    b.select(c.multiple, "m");
    for (std::size_t i = 0; i < c.flags.size(); ++i)
      b.option_flags(c.flags[i], {"vo" + std::to_string(i)}).text("L" + std::to_string(i));
    ChildRun run = play(b.end_select().end(), "\n\n");
    EXPECT_EQ(run.report, completed(c.pairs));
    const std::string first =
        c.multiple ? format(kTextMultiplePageHeader, 0, 9) : format(kTextSinglePageHeader, 0, 9);
    const std::size_t first_at = run.out.find(first);
    ASSERT_NE(first_at, std::string::npos);
    const std::size_t last_at = run.out.find("\n10 ", first_at);
    ASSERT_NE(last_at, std::string::npos);
    EXPECT_EQ(count_of(run.out.substr(0, first_at), "\x81\x79"), c.marked_first);
    EXPECT_EQ(count_of(run.out.substr(last_at), "\x81\x79"), c.marked_last);
    if (!c.multiple) {
      const std::string prompt = "\r" + format(kTextCurrentChoicePrompt, c.current_first.c_str());
      EXPECT_EQ(run.out.substr(first_at + first.size(), prompt.size()), prompt);
    }
  }
}

// A radio button or checkbox without a name (or with an empty one) is not asked and sends
// nothing; the page text after it is shown, and a group of named items goes on across it.
TEST(ChoiceGroups, ItemWithoutNameIsNotAsked) {
  struct Unnamed {
    const char* what;
    char type;
    std::initializer_list<std::string> strings;
  } unnamed[] = {
      {"radio without name", 'a', {"vx"}},
      {"radio with an empty name", 'a', {"n", "vx"}},
      {"checkbox without name", 'c', {"von"}},
      {"checkbox with an empty name", 'c', {"n", "vx"}},
  };
  for (const Unnamed& u : unnamed) {
    // Alone: nothing of it is listed or sent.
    FormFiles alone = form()
                          .text("Before ")
                          .input(u.type, true, u.strings)
                          .label("X")
                          .text("After")
                          .input('h', false, {"nh", "v1"})
                          .label("")
                          .end();
    ChildRun run = play(alone, "");
    EXPECT_EQ(run.exit_code, 0) << u.what << run.err;
    EXPECT_EQ(run.report, completed("h=1\n")) << u.what;
    EXPECT_EQ(run.out, kHeader + "BeforeAfter") << u.what;
    // Between two items of one name, of either kind: one group of those two, asked once.
    struct Group {
      char type;
      std::string listing, prompt;
    } groups[] = {
        {'a',
         "\n0 \x81\x9B"
         "A\n1 \x81\x9C"
         "B",
         format(kTextSingleChoicePrompt, 1)},
        {'c',
         "\n0 \x81\xA0"
         "A\n1 \x81\xA1"
         "B",
         format(kTextMultiplePageHeader, 0, 1) + "\r" + kTextNextListPrompt},
    };
    for (const Group& g : groups) {
      FormFiles between = form()
                              .input(g.type, false, {"ng", "v1"})
                              .label("A")
                              .input(u.type, true, u.strings)
                              .label("X")
                              .input(g.type, true, {"ng", "v2"})
                              .label("B")
                              .end();
      run = play(between, "\n");
      EXPECT_EQ(run.report, completed("g=2\n")) << u.what << g.type;
      EXPECT_EQ(run.out, kHeader + g.listing + g.prompt + "\n\n") << u.what << g.type;
    }
  }
}

TEST(ChoiceGroups, TextFieldSplitsCheckboxesOfOneName) {
  FormFiles files = form()
                        .input('c', true, {"nc", "v1"})
                        .label("")
                        .input('t', false, {"nt"})
                        .label("")
                        .input('c', true, {"nc", "v2"})
                        .label("")
                        .end();
  ChildRun run = play(files, "\nx\n\n");
  EXPECT_EQ(run.report, completed("c=1\nt=x\nc=2\n"));
  EXPECT_EQ(count_of(run.out, format(kTextMultiplePageHeader, 0, 0)), 2);
}

TEST(ChoiceGroups, EscAtTheCommitDropsBothGroups) {
  FormFiles files = form()
                        .input('h', false, {"nh", "v1"})
                        .label("")
                        .input('a', true, {"nr", "va"})
                        .label("")
                        .input('c', true, {"nc", "vb"})
                        .label("")
                        .end();
  ChildRun run = play(files, "\x1B");
  EXPECT_EQ(run.report, "result=escape\ncharset=0\nh=1\n");
}

// A group holds any number of items: past 80 every item stays in one group, asked page by page
// of ten, and every chosen value is sent.
TEST(ChoiceGroups, GroupsOfAnySize) {
  {
    FormBuilder b = form();
    for (int i = 0; i < 85; ++i) {
      bool checked = i == 0 || i == 79 || i == 80 || i == 84;
      b.input('c', checked, {"nc", "v" + std::to_string(i)}).label("c" + std::to_string(i));
    }
    ChildRun run = play(b.end(), std::string(9, '\n'));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.report, completed("c=0\nc=79\nc=80\nc=84\n"));
    EXPECT_EQ(count_of(run.out, format(kTextMultiplePageHeader, 70, 79)), 1);
    EXPECT_EQ(count_of(run.out, format(kTextMultiplePageHeader, 80, 84)), 1);
  }
  {
    FormBuilder b = form();
    for (int i = 0; i < 85; ++i) b.input('a', i == 82, {"nr", "v" + std::to_string(i)}).label("");
    b.input('h', false, {"nh", "v1"}).label("");
    ChildRun run = play(b.end(), std::string(9, '\n'));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.report, completed("r=82\nh=1\n"));
    EXPECT_NE(run.out.find("\n82 \x81\x9C"), std::string::npos);
  }
  {
    FormBuilder b = form();
    b.select(true, "m");
    for (int i = 0; i < 83; ++i) b.option(i == 1 || i == 81, {"v" + std::to_string(i)}).text("o");
    ChildRun run = play(b.end_select().end(), std::string(9, '\n'));
    EXPECT_EQ(run.report, completed("m=1\nm=81\n"));
  }
  {
    FormBuilder b = form();
    b.select(false, "s");
    for (int i = 0; i < 1000; ++i) b.option(i == 981, {"v" + std::to_string(i)}).text("o");
    ChildRun run = play(b.end_select().end(), std::string(100, '\n'));
    EXPECT_EQ(run.report, completed("s=981\n"));
  }
}

TEST(ChoiceGroups, CutAtLineEnd) {
  struct Case {
    std::string text, cut;
  } cases[] = {{"ab\ncd", "ab"}, {"ab\rcd", "ab"}, {"abc", "abc"}, {"\n", ""}, {"", ""}};
  for (const Case& c : cases) {
    std::string text = c.text;
    cut_at_line_end(text);
    EXPECT_EQ(text, c.cut);
  }
}
