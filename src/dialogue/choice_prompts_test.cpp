/*
 * Scripts keystrokes into the choice prompts and checks the bytes they print, the state they leave
 * and the way the program ends. Each test hands a body to run(), which executes it in a child
 * process with the keys as its input; the string the body returns comes back as the report, beside
 * the captured output and the exit code. The choice data is a global changed inside the child, so
 * whatever a test wants to check of it must travel in that string. Bodies that list or ask call
 * set_items first, and their key scripts must end in Enter alone or a navigation key, since
 * running out of input is fatal.
 */
#include "dialogue/choice_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/texts.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

// Sets up the choice data: labels by item number (slot = item % 10) and the flagged items.
void set_items(GroupKind kind, const std::vector<std::string>& labels,
               std::initializer_list<int> flagged) {
  // More room than any count used here, so the flags can be indexed directly below and in
  // flags_of. Vectors are only grown by this call, hence the separate clearing of old flags.
  choices_hold(100);
  clear_choice_flags();
  // Later labels overwrite earlier ones: of 13 labels, L10 to L12 end up in slots 0 to 2 and L3 to
  // L9 keep slots 3 to 9, which are the ten items a listing up to item 12 reads.
  for (std::size_t i = 0; i < labels.size(); ++i) choices.page_labels[i % kPageSlots] = labels[i];
  for (int i : flagged) choices.choice_flags[i] = 1;
  choices.group_kind = kind;
}

// Flags of items 0 to count - 1 as a string of digits, item 0 first. Room for them must already
// exist, as nothing is resized here.
std::string flags_of(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += choices.choice_flags[i] ? '1' : '0';
  return s;
}

std::vector<std::string> numbered(int count) {
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) labels.push_back("L" + std::to_string(i));
  return labels;
}

// The child matters for the prompts that end the program: the test itself goes on and can look at
// the exit code.
ChildRun run(const std::string& input, const std::function<std::string()>& body) {
  TempDir dir;
  return run_in_child(dir, input, body);
}

const std::string kRetry = kTextSingleRetry;
const std::string kPageRetry = kTextPageRetry;

}  // namespace

// Expected lines are spelled out as Shift-JIS bytes, each mark taking two. For "Nara@?more" the
// marker is found at 4, so "Nara" is printed, then the closing mark, then the text from 6 on,
// "more", and last the space that ends a select item.
TEST(ListChoicePage, FormatsAndMarksByteForByte) {
  struct Case {
    GroupKind kind;
    std::string label;
    bool flagged;
    std::string line;
  } cases[] = {
      {GroupKind::kRadio, "Yes", false, "\n0 \x81\x9BYes"},
      {GroupKind::kRadio, "Yes", true, "\n0 \x81\x9CYes"},
      {GroupKind::kCheckbox, "OK", false, "\n0 \x81\xA0OK"},
      {GroupKind::kCheckbox, "OK", true, "\n0 \x81\xA1OK"},
      {GroupKind::kSelect, "Tokyo@?", false, "\n0 \x81\x71Tokyo\x81\x72 "},
      {GroupKind::kSelect, "Tokyo@?", true, "\n0 \x81\x79Tokyo\x81\x7A "},
      // Without the marker there is no closing bracket; text after it stays.
      {GroupKind::kSelect, "Kyoto", false, "\n0 \x81\x71Kyoto "},
      {GroupKind::kSelect, "Nara@?more", true, "\n0 \x81\x79Nara\x81\x7Amore "},
      // A Shift-JIS trail byte 0x40 before '?' is no marker: the real one is found.
      {GroupKind::kSelect, "\x81\x40?@?", false, "\n0 \x81\x71\x81\x40?\x81\x72 "},
      // Control bytes of a label never reach the terminal; Japanese passes as it is.
      {GroupKind::kRadio, "\x1B]0;x\x07\x82\xA0\x7F", false, "\n0 \x81\x9B]0;x\x82\xA0"},
  };
  for (const Case& c : cases) {
    ChildRun r = run("", [&] {
      set_items(c.kind, {c.label}, {});
      choices.choice_flags[0] = c.flagged;
      list_choice_page(0);
      // Reports the slot after the listing: the label is cut at its marker in a copy, and the
      // prompts go on using the stored one.
      return std::string(choices.page_labels[0]);
    });
    EXPECT_EQ(r.out, c.line) << c.label;
    EXPECT_EQ(r.report, c.label) << "the slot keeps its marker";
  }
}

TEST(ListChoicePage, ListsTheLastTenItems) {
  ChildRun r = run("", [] {
    set_items(GroupKind::kCheckbox, numbered(13), {4});
    list_choice_page(12);
    return std::string();
  });
  std::string expected;
  // With 12 as the last item the listing starts at 12 - 9 = 3. Item 4 alone carries the checked
  // mark.
  for (int i = 3; i <= 12; ++i)
    expected += "\n" + std::to_string(i) + " " + (i == 4 ? "\x81\xA1" : "\x81\xA0") + "L" +
                std::to_string(i);
  EXPECT_EQ(r.out, expected);
}

// The keys come through a pipe, not a terminal, so the backspace in "a 3\bx4" is ignored like the
// letters and the answer is 34, not 4.
TEST(ReadAnswer, KeysAndTheirEffects) {
  struct Case {
    std::string keys;
    std::string report;  // step, answer
    std::string echoed;
  } cases[] = {
      {"12\n", "go on 12", "12\n"},
      {"1\r", "go on 1", "1\n"},
      {"a 3\bx4\n", "go on 34", "34\n"},  // other keys are neither echoed nor kept
      {"xyz\n", "go on ", "\n"},          // only ignored keys: an empty answer
      {"12\x1B", "escape ", "12"},        // navigation drops the digits
      {"b", "back ", ""},
      {"B", "back ", ""},
      {"f", "forward ", ""},
      {"F", "forward ", ""},
      {"1234567890123\n", "go on 123456789", "123456789\n"},  // nine digits at most
  };
  for (const Case& c : cases) {
    ChildRun r = run(c.keys, [] {
      char answer[kDigitBufferSize] = "";
      const Step result = read_answer(answer);
      // A navigation key returns before the terminator is written, so the buffer counts as an
      // answer only for kGoOn.
      return step_name(result) + " " + (result == Step::kGoOn ? answer : "");
    });
    EXPECT_EQ(r.report, c.report) << c.keys;
    EXPECT_EQ(r.out, c.echoed) << c.keys;
  }
}

TEST(ReadAnswer, QuitKeyEndsTheProgram) {
  for (const char* keys : {"4q", "Q"}) {
    ChildRun r = run(keys, [] {
      char answer[kDigitBufferSize];
      read_answer(answer);
      return std::string("returned");
    });
    EXPECT_EQ(r.exit_code, 253) << keys;
    // The body never gets to return, so "returned" must not show up in the report.
    EXPECT_EQ(r.report, "");
    // The two-key script echoes its digit before the quit key's newline; "Q" alone gives just the
    // newline.
    EXPECT_EQ(r.out, std::string(keys).size() == 2 ? "4\n" : "\n");
  }
}

// Two digits without Enter: the answer is not taken as complete when the input runs out, and the
// message goes to the error stream instead.
TEST(ReadAnswer, EndOfInputIsFatal) {
  ChildRun r = run("12", [] {
    char answer[kDigitBufferSize];
    read_answer(answer);
    return std::string("returned");
  });
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.err, std::string("[") + kTextInputEnded + "]\a\n");
}

// A valid digit does not end the prompt; it moves the flag and the items are listed again. For
// "25" the 2 passes the check against 2, flag 2 replaces flag 0, and the next Enter alone returns
// 2. The closing "\n\n" is one newline from read_answer and one from the prompt.
TEST(AskSingleChoice, DefaultRefusalsAndFirstDigit) {
  auto listing = [](const std::string& flags) {
    std::string s;
    for (int i = 0; i < 3; ++i)
      s += "\n" + std::to_string(i) + " " + (flags[i] == '1' ? "\x81\x9C" : "\x81\x9B") + "L" +
           std::to_string(i);
    return s + format(kTextSingleChoicePrompt, 2);
  };
  struct Case {
    std::string keys;
    std::initializer_list<int> flagged;
    std::string report;
    std::string out;
  } cases[] = {
      // Enter alone takes the flagged item.
      {"\n", {1}, "1 010", listing("010") + "\n\n"},
      // Only the first digit counts: 25 chooses 2, and Enter confirms it.
      {"25\n\n", {0}, "2 001", listing("100") + "25\n" + listing("001") + "\n\n"},
      // 7 is refused and changes nothing.
      {"7\n\n", {1}, "1 010", listing("010") + "7\n" + kRetry + listing("010") + "\n\n"},
      // 0 clears every other flag.
      {"0\n\n", {1, 2}, "0 100", listing("011") + "0\n" + listing("100") + "\n\n"},
      // Nothing flagged: Enter alone chooses nothing (a radio group left unchecked).
      {"\n", {}, "-1 000", listing("000") + "\n\n"},
      {"1\n\n", {}, "1 010", listing("000") + "1\n" + listing("010") + "\n\n"},
  };
  for (const Case& c : cases) {
    ChildRun r = run(c.keys, [&] {
      set_items(GroupKind::kRadio, numbered(3), c.flagged);
      // A value no case expects, so a prompt that returned without storing its result would be
      // noticed.
      int chosen = 99;
      EXPECT_EQ(ask_single_choice(3, &chosen), Step::kGoOn);
      return std::to_string(chosen) + " " + flags_of(3);
    });
    EXPECT_EQ(r.report, c.report) << c.keys;
    EXPECT_EQ(r.out, c.out) << c.keys;
  }
}

// Flags 3 and 7 lie outside the three items asked, as can happen because the flag vector does not
// shrink between groups. The search stops at the count and gives -1.
TEST(AskSingleChoice, StaleFlagBeyondTheCountIsNeverReturned) {
  ChildRun r = run("\n", [] {
    set_items(GroupKind::kRadio, numbered(3), {3, 7});
    int chosen = 99;
    const Step step = ask_single_choice(3, &chosen);
    return step_name(step) + " " + std::to_string(chosen);
  });
  EXPECT_EQ(r.report, "go on -1");
  EXPECT_EQ(count_of(r.out, format(kTextSingleChoicePrompt, 2)), 1);
}

// The typed 1 has no Enter after it, so it is dropped and item 0 stays flagged.
TEST(AskSingleChoice, NavigationIsReported) {
  ChildRun r = run("1\x1B", [] {
    set_items(GroupKind::kRadio, numbered(3), {0});
    int chosen = 99;
    const Step step = ask_single_choice(3, &chosen);
    return step_name(step) + " " + flags_of(3);
  });
  EXPECT_EQ(r.report, "escape 100");
}

// The page prompts: announced range (latest block of ten), listed and accepted range (the
// last ten items).
TEST(PagePrompts, RangesOfAMultiplePage) {
  // For 13 items, 13 % 10 = 3 makes the announced range 10 to 12, while answers from 13 - 10 = 3
  // up are accepted: 2 and 13 are refused, 3 and 12 toggled. An exact multiple such as 20
  // announces a full ten. With 3 items the lower bound is negative, so only the upper one refuses.
  struct Case {
    int count;
    std::string keys;
    int announced_first, listed_first;
    std::string flags;  // of the listed items after the answers
    int refusals;
  } cases[] = {
      {13, "2\n13\n3\n12\n\n", 10, 3, "1000000001", 2},
      {10, "0\n9\n10\n\n", 0, 0, "1000000001", 1},
      {20, "10\n19\n9\n20\n\n", 10, 10, "1000000001", 2},
      {3, "1\n1\n3\n\n", 0, 0, "000", 1},  // a toggle twice undoes itself
  };
  for (const Case& c : cases) {
    ChildRun r = run(c.keys, [&] {
      set_items(GroupKind::kCheckbox, numbered(c.count), {});
      const Step result = ask_multiple_page(c.count);
      return step_name(result) + " " + flags_of(c.count).substr(c.listed_first);
    });
    EXPECT_EQ(r.report, "go on " + c.flags) << c.count;
    std::string header = format(kTextMultiplePageHeader, c.announced_first, c.count - 1) + "\r" +
                         kTextNextListPrompt;
    std::string first_listing;
    for (int i = c.listed_first; i < c.count; ++i)
      first_listing += "\n" + std::to_string(i) + " \x81\xA0L" + std::to_string(i);
    // Only the first round is compared whole; later listings change with the toggles.
    EXPECT_EQ(r.out.substr(0, first_listing.size() + header.size()), first_listing + header)
        << c.count;
    EXPECT_EQ(count_of(r.out, kPageRetry), c.refusals) << c.count;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
  }
}

TEST(PagePrompts, SinglePageChoosesWithinTheLastTen) {
  ChildRun r = run("2\n13\n5\n12\n\n", [] {
    set_items(GroupKind::kSelect, {}, {});
    // Fills the slots with labels that carry the marker, which the prompt must strip from the
    // current choice.
    for (int i = 0; i < 13; ++i) choices.page_labels[i % 10] = "P" + std::to_string(i) + "@?";
    choices.choice_flags[1] = 1;
    choices.current_choice_label = "P1@?";
    const Step result = ask_single_page(13);
    return step_name(result) + " " + flags_of(13) + " " + choices.current_choice_label;
  });
  // 2 and 13 refused; 5 replaces the earlier choice 1; 12 replaces 5.
  EXPECT_EQ(r.report, "go on 0000000000001 P12");
  std::string header = format(kTextSinglePageHeader, 10, 12) + "\r";
  // One header for each of the five answers: two refused, two accepted, and the final Enter.
  EXPECT_EQ(count_of(r.out, header), 5);
  EXPECT_EQ(count_of(r.out, kPageRetry), 2);
  EXPECT_NE(r.out.find(header + format(kTextCurrentChoicePrompt, "P1") + "2\n"), std::string::npos);
  // Choosing 5 copies "P5@?" from its slot, and the next round cuts the marker before showing it.
  EXPECT_NE(r.out.find(header + format(kTextCurrentChoicePrompt, "P5") + "12\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n3 \x81\x71P3\x81\x72 "), std::string::npos);
  EXPECT_EQ(r.out.find("\n2 "), std::string::npos) << "item 2 is not listed";
}

// Checks the stored label as well as the screen, since the marker is cut from the shared state
// itself.
TEST(PagePrompts, CurrentChoiceLabelLosesItsMarker) {
  ChildRun r = run("\n", [] {
    set_items(GroupKind::kSelect, numbered(10), {});
    choices.current_choice_label = "Kyoto@?";
    ask_single_page(10);
    return choices.current_choice_label;
  });
  EXPECT_EQ(r.report, "Kyoto");
  EXPECT_NE(r.out.find(format(kTextCurrentChoicePrompt, "Kyoto")), std::string::npos);
}

// Item 5 is within the accepted range 2 to 11, but without Enter it is not toggled.
TEST(PagePrompts, NavigationKeyIsReturned) {
  ChildRun r = run("5b", [] {
    set_items(GroupKind::kCheckbox, numbered(12), {});
    const Step multiple = ask_multiple_page(12);
    return step_name(multiple) + " " + flags_of(12);
  });
  EXPECT_EQ(r.report, "back 000000000000");
}
