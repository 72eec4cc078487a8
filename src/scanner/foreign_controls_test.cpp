#include "scanner/foreign_controls.h"

#include <gtest/gtest.h>

#include "scanner/form_files.h"
#include "scanner/form_scan.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

// An owner record and the 0 before it; the control records follow it.
std::string owner(const std::string& id, int forms_before) {
  return record(0x40, 0, 0, {"o" + id, "k" + std::to_string(forms_before)});
}

}  // namespace

// A control whose form attribute names another form than the one it stands in, or that
// stands in no form and names one, goes to the pair of foreign controls after its owner
// record; one that names its own form, and one outside a form without a form attribute, do
// not. The pair exists only when a page has such a control.
TEST(ForeignControls, GoToThePairAfterTheirOwner) {
  struct Case {
    const char* what;
    std::string page;
    std::string form1;    // form 1's data file after its header
    std::string foreign;  // the pair's data file, "" when there is none
  } cases[] = {
      {"an input before its form",
       "<input type=hidden name=a value=1 form=f><form id=f><input name=b></form>",
       input('t', 0, {"nb", "l"}) + "\0"s,
       kSignature + owner("f", 0) + input('h', 0, {"na", "v1", "of", "l"}) + "\0"s},
      {"an input after its form", "<form id=f></form><input name=a form=f>", "\0"s,
       kSignature + owner("f", 1) + input('t', 0, {"na", "of", "l"}) + "\0"s},
      // The 0 that ended the form's text run before the control stays there.
      {"an input of another form inside a form",
       "<form id=f><input name=a form=g><input name=b></form>",
       "\0"s + input('t', 0, {"nb", "l"}) + "\0"s,
       kSignature + owner("g", 1) + input('t', 0, {"na", "og", "l"}) + "\0"s},
      {"an input naming its own form stays", "<form id=f><input name=a form=f></form>",
       input('t', 0, {"na", "of", "l"}) + "\0"s, ""},
      {"an input without a form attribute outside forms is none",
       "<input name=z><form><input name=b></form>", input('t', 0, {"nb", "l"}) + "\0"s, ""},
      {"an empty form attribute names no form", "<form><input name=a form=\"\"></form>", "\0\0"s,
       kSignature + owner("", 1) + input('t', 0, {"na", "o", "l"}) + "\0"s},
      {"a select with its options, in a form",
       "<form id=f><select name=s form=g><option>x<option value=2>y</select>z</form>", "\0z\0"s,
       kSignature + owner("g", 1) + record(0x20, 0, 0, {"ns", "og"}) + option(0, {"lx"}) +
           option(0, {"v2", "ly"}) + "\0\0"s},
      {"a select outside forms, ended by another field",
       "<select name=s form=f><option>x<input name=t form=f><form id=f></form>", "\0"s,
       kSignature + owner("f", 0) + record(0x20, 0, 0, {"ns", "of"}) + option(0, {"lx"}) + "\0"s +
           owner("f", 0) + input('t', 0, {"nt", "of", "l"}) + "\0"s},
      {"a textarea and a button",
       "<textarea name=m form=f>a<b></textarea><button name=go form=f>Go</button><form id=f>"
       "</form>",
       "\0"s,
       kSignature + owner("f", 0) + input('t', 2, {"nm", "of", "va<b>", "l"}) + owner("f", 0) +
           input('s', 8, {"ngo", "of", "l"}) + "\0"s},
  };
  for (const Case& c : cases) {
    Scan s = scan(c.page, true);
    ASSERT_GE(s.forms, 1) << c.what;
    EXPECT_EQ(to_hex(s.data[0].substr(kSignature.size() + header('g', {"a"}).size() +
                                      (s.data[0].find("\0if\0"s) != std::string::npos ? 3 : 0))),
              to_hex(c.form1))
        << c.what;
    EXPECT_EQ(to_hex(s.foreign), to_hex(c.foreign)) << c.what;
  }
}

// A scan removes the pair an earlier scan left, so that a page without such controls never
// plays another page's; resetting the scanner's state alone (as the program does before it
// holds its directory) touches no file.
TEST(ForeignControls, AScanRemovesTheEarlierPairAndAResetTouchesNothing) {
  TempDir dir;
  const std::string with = "<form id=f><input name=q></form><input name=a form=f>";
  const std::string without = "<form><input name=q></form>";
  capture_stdout([&] { scan_page_into(with.data(), with.size(), dir.path().c_str()); });
  ASSERT_TRUE(exists(dir.file(data_name(kForeignControls))));
  ASSERT_TRUE(exists(dir.file(index_name(kForeignControls))));
  set_form_dir(dir.path().c_str());  // the program's form files stand in its own directory
  reset_scan_state();
  set_form_dir("");
  EXPECT_TRUE(exists(dir.file(data_name(kForeignControls))));
  EXPECT_TRUE(exists(dir.file(index_name(kForeignControls))));
  capture_stdout([&] { scan_page_into(without.data(), without.size(), dir.path().c_str()); });
  EXPECT_FALSE(exists(dir.file(data_name(kForeignControls))));
  EXPECT_FALSE(exists(dir.file(index_name(kForeignControls))));
}
