#include "dialogue/form_playback.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>

#include <string>

#include "common/limits.h"
#include "common/texts.h"
#include "scanner/form_files.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

// The Shift-JIS marks of the listings.
const std::string kRadioOn = "\x81\x9C", kCheckOff = "\x81\xA0", kCheckOn = "\x81\xA1";
const std::string kOptOpenOff = "\x81\x71", kOptCloseOff = "\x81\x72";
const std::string kOptOpenOn = "\x81\x79", kOptCloseOn = "\x81\x7A";
const std::string kPrompt = std::string(kTextEnterPlease) + ">";

// The form data file of the page
//   <form action="/cgi/q" method=post>
//   Name: <input name=nm><br><br>
//   Sex: <input type=radio name=sx value=m checked> M
//   <input type=checkbox name=ok>OK
//   <select name=p><option value=1>Tokyo<option selected>Osaka</select>
//   </form>
// (the layout the scanner's worked example shows byte for byte, scanner/form_files_test.cpp).
const unsigned char kExampleData[] = {
    0x56, 0x46, 0x02, 0x53, 0x00,  // signature, 0
    0x00, 0x70, 0,    0,    0,    0,    0x08, 0,    0,    0,    'a',  '/',  'c',  'g',  'i',
    '/',  'q',  0x00, 0x0A, 'N',  'a',  'm',  'e',  ':',  ' ',  0x00, 0x10, 0x74, 0,    0,
    0,    0,    0x07, 0,    0,    0,    'n',  'n',  'm',  0x00, 'l',  0x0A, 0x00, 0x00, 0x06,
    0x00, 0,    0,    0,    0,    0,    0,    0,    0,    'S',  'e',  'x',  ':',  ' ',  0x00,
    0x10, 0x61, 0x01, 0,    0,    0,    0x0A, 0,    0,    0,    'n',  's',  'x',  0x00, 'v',
    'm',  0x00, 'l',  ' ',  0x00, 'M',  0x0A, 0x00, 0x10, 0x63, 0,    0,    0,    0,    0x0D,
    0,    0,    0,    'n',  'o',  'k',  0x00, 'v',  'o',  'n',  0x00, 'l',  'O',  'K',  0x0A,
    0x00, 0x00, 0x20, 0x00, 0,    0,    0,    0,    0x03, 0,    0,    0,    'n',  'p',  0x00,
    0x00, 0x30, 0x00, 0,    0,    0,    0,    0x0A, 0,    0,    0,    'v',  '1',  0x00, 'l',
    'T',  'o',  'k',  'y',  'o',  0x00, 0x00, 0x30, 0x00, 0x01, 0,    0,    0,    0x07, 0,
    0,    0,    'l',  'O',  's',  'a',  'k',  'a',  0x00, 0x00, 0x0A, 0x00};
const std::uint64_t kExampleOffsets[] = {5, 31, 49, 65, 88, 112, 126, 147};

FormFiles example_by_hand() {
  FormFiles files;
  files.data.assign(reinterpret_cast<const char*>(kExampleData), sizeof kExampleData);
  files.offsets.assign(std::begin(kExampleOffsets), std::end(kExampleOffsets));
  return files;
}

int open_fd_count() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir)) ++n;
  closedir(dir);
  return n;
}

}  // namespace

// The builder the other tests use lays out files exactly as the worked example shows.
TEST(FormPlayback, BuilderWritesTheWorkedExample) {
  FormFiles built = FormBuilder()
                        .header('p', "/cgi/q")
                        .text("\nName: ")
                        .input('t', false, {"nnm"})
                        .label("\n")
                        .brk()
                        .text("Sex: ")
                        .input('a', true, {"nsx", "vm"})
                        .label(" ")
                        .text("M\n")
                        .input('c', false, {"nok", "von"})
                        .label("OK\n")
                        .select(false, "p")
                        .option(false, {"v1"})
                        .text("Tokyo")
                        .option(true, {})
                        .text("Osaka")
                        .end_select()
                        .text("\n")
                        .end();
  FormFiles by_hand = example_by_hand();
  EXPECT_EQ(built.data, by_hand.data);
  EXPECT_EQ(built.index(), by_hand.index());
}

TEST(FormPlayback, PlaysTheWorkedExample) {
  TempDir dir;
  dir.write_form('A', example_by_hand());
  // taro for the text field, Enter for the radio group, 0 then Enter for the checkbox,
  // Enter for the select.
  ChildRun run = run_in_child(dir, "taro\n\n0\n\n\n", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, completed("nm=taro\nsx=m\nok=on\np=Osaka\n"));
  std::string multiple_header = format(kTextMultiplePageHeader, 0, 0) + "\r" + kTextNextListPrompt;
  std::string expected = std::string("Character Set [SJIS]\n") + "[FORM TYPE:POST URL:cgi/q]\n" +
                         "Name:" + "\n" + kPrompt + "\r" + kPrompt + "\n" + "Sex:" + "\n0 " +
                         kRadioOn + " M" + format(kTextSingleChoicePrompt, 0) + "\n\n" + "\n0 " +
                         kCheckOff + "OK" + multiple_header + "0\n" + "\n0 " + kCheckOn + "OK" +
                         multiple_header + "\n\n" + "\n0 " + kOptOpenOff + "Tokyo" + kOptCloseOff +
                         " " + "\n1 " + kOptOpenOn + "Osaka" + kOptCloseOn + " " +
                         format(kTextSingleChoicePrompt, 1) + "\n\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST(FormPlayback, EmptyIndexSkipsTheFormSilently) {
  TempDir dir;
  FormFiles files = form().input('t', false, {"nq"}).label("").end();
  files.offsets.clear();
  dir.write_form('A', files);
  ChildRun run = run_in_child(dir, "", [] {
    int fds_before = open_fd_count();
    std::string report = play_records();
    bool closed =
        record_reader.replay_data_file == nullptr && record_reader.replay_index_file == nullptr;
    return report + "skipped=" + std::to_string(replay.form_skipped) +
           " closed=" + std::to_string(closed && open_fd_count() == fds_before);
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, "result=forward\ncharset=0\nskipped=1 closed=1");
  EXPECT_EQ(run.out, "");
}

TEST(FormPlayback, FormSkippedFlagIsClearedByAPlayedForm) {
  TempDir dir;
  FormFiles empty = form().end();
  empty.offsets.clear();
  dir.write_form('A', empty);
  dir.write_form('B', form().end());
  ChildRun run = run_in_child(dir, "", [] {
    charset_code = 0;
    play_form_records(1);
    std::string first = std::to_string(replay.form_skipped);
    const Step result = play_form_records(2);
    return first + " " + std::to_string(replay.form_skipped) + " " + step_name(result);
  });
  EXPECT_EQ(run.report, "1 0 form done");
}

TEST(FormPlayback, MissingFormFileEndsTheProgram) {
  struct Case {
    const char* missing;
    const char* message;
  } cases[] = {
      {"tmp_dA.$$$", "\nfile [tmp_dA.$$$] can't open.tmp file\n\n"},
      {"tmp_iA.$$$", "\nfile [tmp_iA.$$$] can't open.tmp file\n\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write_form('A', form().end());
    std::filesystem::remove(dir.file(c.missing));
    ChildRun run = run_in_child(dir, "", [] { return play_records(); });
    EXPECT_EQ(run.exit_code, 255) << c.missing;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

// The form files are read where the scan wrote them: in the form directory when one is set,
// and a file missing there is named with it.
TEST(FormPlayback, FormFilesAreReadFromTheFormDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("forms"));
  TempDir forms_only;
  forms_only.write_form('A', form().text("in-the-form-directory").end());
  std::filesystem::rename(forms_only.file("tmp_dA.$$$"), dir.file("forms/tmp_dA.$$$"));
  std::filesystem::rename(forms_only.file("tmp_iA.$$$"), dir.file("forms/tmp_iA.$$$"));
  ChildRun run = run_in_child(dir, "", [] {
    set_form_dir("forms");
    return play_records();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("in-the-form-directory"), std::string::npos) << run.out;
  std::filesystem::remove(dir.file("forms/tmp_iA.$$$"));
  run = run_in_child(dir, "", [] {
    set_form_dir("forms");
    return play_records();
  });
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.err, "\nfile [forms/tmp_iA.$$$] can't open.tmp file\n\n");
}

TEST(FormPlayback, DataEndingInsideAStringIsAReadError) {
  TempDir dir;
  FormFiles files = form().input('h', false, {"nkey"}).end();
  files.data.resize(files.data.size() - 3);  // cut inside "nkey"
  dir.write_form('A', files);
  ChildRun run = run_in_child(dir, "", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:]\nFile Read Error?\n");
}

TEST(FormPlayback, DataEndingInsideARecordHeaderEndsTheForm) {
  TempDir dir;
  FormFiles files = form().text("Hello").input('h', false, {"nk", "vv"}).end();
  files.data.resize(files.offsets.back() + 1);  // only the kind byte of the record is left
  dir.write_form('A', files);
  ChildRun run = run_in_child(dir, "", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, completed(""));
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:]\nHello");
}

// A record of a kind the reader does not know is passed over by its length, and so is a
// string of a tag it does not know: the next record is found all the same.
TEST(FormPlayback, UnknownKindsAndTagsArePassedOver) {
  TempDir dir;
  dir.write_form('A', form()
                          .text("A")
                          .raw_record(FormBuilder::record_bytes(0x40, 'x', 7, {"kept", "too"}))
                          .text(std::string(1, '\0') + "B")
                          .input('h', false, {"nh", "zunknown", "vx"})
                          .label("")
                          .text("C")
                          .end());
  ChildRun run = run_in_child(dir, "", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:]\nA--- strings ---\nBC");
  EXPECT_EQ(run.report, completed("h=x\n"));
}

// A form file of another layout, or a string that runs past its record, is no form: the
// program ends with "File Read Error?".
TEST(FormPlayback, DamagedFormFilesEndTheProgram) {
  FormFiles good = form().input('h', false, {"nh", "vx"}).label("").end();
  FormFiles old_layout = good, overlong = good;
  old_layout.data[2] = '\x01';                  // another version
  overlong.data[good.offsets[1] + 6] = '\x02';  // its strings' length: 2, "nh" has no 0
  for (const FormFiles& files : {old_layout, overlong}) {
    TempDir dir;
    dir.write_form('A', files);
    ChildRun run = run_in_child(dir, "", [] { return play_records(); });
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.out.find(kTextFileReadError), std::string::npos) << run.out;
    EXPECT_EQ(run.report, "");
  }
}

// Strings are read whole, however long; the next record is found after them.
TEST(FormPlayback, LongStringsAreWhole) {
  TempDir dir;
  const std::string long_value(100000, 'x');
  dir.write_form('A', form()
                          .input('h', false, {"n" + std::string(200, 'n'), "v" + long_value})
                          .label("")
                          .text("After")
                          .input('h', false, {"nk", "vz"})
                          .label("")
                          .end());
  ChildRun run = run_in_child(dir, "", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, completed(std::string(200, 'n') + "=" + long_value + "\nk=z\n"));
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:]\nAfter");
}

// Page text is shown as its visible bytes: no blanks or line breaks, no control bytes (which
// could drive the terminal), Shift-JIS byte for byte; a lead byte that no trail byte follows
// (the 8-bit CSI 0x9B before "31m") is no character and is not shown.
TEST(FormPlayback, ShowsOnlyTheVisibleBytesOfPageText) {
  TempDir dir;
  dir.write_form('A', form()
                          .text("two words\n\x82\xA0\x82\xA2 \x1B[31mred\x07\x7F!\x9B"
                                "31m\x80\x82 \x9B\x5B\x82")
                          .input('h', false, {"nh"})
                          .label("")
                          .end());
  ChildRun run = run_in_child(dir, "", [] { return play_records(); });
  EXPECT_EQ(
      run.out,
      "Character Set [SJIS]\n[FORM TYPE:POST URL:]\ntwowords\x82\xA0\x82\xA2[31mred!31m\x9B\x5B");
}

// ESC in a choice prompt: the form is left with five line feeds, and nothing later is asked
// or added.
TEST(FormPlayback, NavigationKeyLeavesTheForm) {
  struct Case {
    std::string key;
    std::string result;
  } cases[] = {{"\x1B", "escape"}, {"b", "back"}, {"F", "forward"}};
  for (const Case& c : cases) {
    TempDir dir;
    dir.write_form('A', form()
                            .input('h', false, {"nh", "v1"})
                            .label("")
                            .input('a', false, {"nr", "v1"})
                            .label("")
                            .brk()
                            .input('t', false, {"nt"})
                            .label("")
                            .input('s', false, {"ngo", "vGo"})
                            .label("")
                            .end());
    ChildRun run = run_in_child(dir, "12" + c.key + "text\n", [] {
      std::string report = play_records();
      return report + (record_reader.replay_data_file == nullptr &&
                               record_reader.replay_index_file == nullptr
                           ? "closed"
                           : "open");
    });
    EXPECT_EQ(run.report, "result=" + c.result + "\ncharset=0\nh=1\nclosed");
    std::string tail = "\n0 \x81\x9B" + format(kTextSingleChoicePrompt, 0) + "12\n\n\n\n\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << c.key;
    EXPECT_EQ(count_of(run.out, kPrompt), 0);
  }
}

// The group pending at the end of the form is asked before the choice of the submit button;
// every pair stands where its control stands.
TEST(FormPlayback, EndOfFormAsksThePendingGroupThenAddsTheSubmitPair) {
  TempDir dir;
  dir.write_form('A', form()
                          .input('s', false, {"nfirst", "vOne"})
                          .label("")
                          .input('c', true, {"nc", "v1"})
                          .label("")
                          .input('s', false, {"ngo", "vGo"})
                          .label("")
                          .input('h', false, {"nh", "vx"})
                          .label("")
                          .input('c', false, {"nc", "v2"})
                          .label("")
                          .end());
  ChildRun run = run_in_child(dir, "1\n\n1\n\n", [] { return play_records(); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, completed("c=1\ngo=Go\nh=x\nc=2\n"));
  EXPECT_EQ(count_of(run.out, format(kTextMultiplePageHeader, 0, 1)), 2);
  EXPECT_LT(run.out.rfind(format(kTextMultiplePageHeader, 0, 1)),
            run.out.find(kTextAskSubmitButton));
}

TEST(FormPlayback, EscAtTheFinalGroupLeavesWithoutTheSubmitPair) {
  TempDir dir;
  dir.write_form('A', form()
                          .input('s', false, {"ngo", "vGo"})
                          .label("")
                          .input('a', false, {"nr", "v1"})
                          .label("")
                          .end());
  ChildRun run = run_in_child(dir, "\x1B", [] { return play_records(); });
  EXPECT_EQ(run.report, "result=escape\ncharset=0\n");
  EXPECT_EQ(run.out.substr(run.out.size() - 5), "\n\n\n\n\n");
}

TEST(FormPlayback, SubmitPairBelongsToItsOwnForm) {
  TempDir dir;
  dir.write_form('A', form().input('s', false, {"ngo", "vGo"}).label("").end());
  dir.write_form('B', form().input('h', false, {"nh", "v1"}).label("").end());
  ChildRun run = run_in_child(dir, "", [] {
    charset_code = 0;
    play_form_records(1);
    std::string first = table_pairs();
    play_form_records(2);
    return first + "|" + table_pairs();
  });
  EXPECT_EQ(run.report, "go=Go\n|h=1\n");
}

// Text after an item goes into its label, whole; past kMaxString bytes the rest is shown
// where it stands, and a Shift-JIS character never goes half here, half there.
TEST(FormPlayback, LabelTakesTheTextAfterItsItem) {
  const std::size_t room = kMaxString - 1;  // the label holds " " already
  struct Case {
    std::string text;
    std::string label;
    std::string shown;
  } cases[] = {
      {std::string(300, 'a'), " " + std::string(300, 'a'), ""},
      {std::string(room + 2, 'a'), " " + std::string(room, 'a'), "aa"},
      {std::string(room - 1, 'a') + "\x82\xA0" + "b", " " + std::string(room - 1, 'a'),
       "\x82\xA0"
       "b"},
      {std::string(room - 2, 'a') + "\x82\xA0" + "b", " " + std::string(room - 2, 'a') + "\x82\xA0",
       "b"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write_form('A', form()
                            .input('a', true, {"nr", "v1"})
                            .label(" ")
                            .text(c.text)
                            .input('h', false, {"nh"})
                            .label("")
                            .end());
    ChildRun run = run_in_child(dir, "\n", [] { return play_records(); });
    std::string header = "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n";
    EXPECT_EQ(run.out, header + c.shown + "\n0 \x81\x9C" + c.label +
                           format(kTextSingleChoicePrompt, 0) + "\n\n");
  }
}

TEST(FormPlayback, PlayFormHandsTheFormToTheSubmissionMenu) {
  TempDir dir;
  dir.write_form('A', form().input('h', false, {"nh", "v1"}).label("").end());
  // "2" chooses the next form in the submission menu.
  ChildRun run = run_in_child(dir, "2\n", [] {
    charset_code = 0;
    form_target.page_url.clear();
    return step_name(play_form(1)) + " " + std::to_string(replay.form_skipped);
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.report, "go on 0");
  EXPECT_EQ(run.out.substr(0, 43), "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n");
}
