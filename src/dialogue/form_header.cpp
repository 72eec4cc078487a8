#include "dialogue/form_header.h"

#include "common/charset.h"
#include "common/charset_labels.h"
#include "common/form_format.h"
#include "common/limits.h"
#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/page_text.h"
#include "dialogue/record_reader.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "request/charset_guess.h"
#include "request/convert_value.h"
#include "request/form_target.h"
#include "request/url_resolve.h"

namespace {

// Code names by charset_code; four characters each.
constexpr const char* kCodeNames[] = {"SJIS", "JIS ", "EUC ", "????", "UTF8"};
// The codes the kanji-code question offers, as its items 0 to 3.
constexpr std::int16_t kQuestionCodes[] = {kCharsetSjis, kCharsetJis, kCharsetEuc, kCharsetUtf8};
constexpr std::uint8_t kQuestionItems = sizeof kQuestionCodes / sizeof kQuestionCodes[0];
// How the form's line names its method.
const char* method_word(FormMethod method) { return method == FormMethod::kGet ? "GET " : "POST"; }

const char* code_name(std::int16_t code) {
  return code >= kCharsetSjis && code <= kCharsetUtf8 ? kCodeNames[code]
                                                      : kCodeNames[kCharsetUnknown];
}

// The kanji-code question. Its default is the code nkf guessed for the page, EUC when the
// guess named none of the four. Returns kGoOn or the navigation step.
Step ask_kanji_code() {
  const std::int16_t guess = page_guessed_charset();  // nkf guesses only now, when it is asked
  choices_hold(kQuestionItems);
  bool guessed = false;
  for (std::uint8_t item = 0; item < kQuestionItems; ++item) {
    choices.choice_flags[item] = kQuestionCodes[item] == guess;
    guessed = guessed || choices.choice_flags[item];
  }
  if (!guessed) choices.choice_flags[2] = 1;  // EUC
  console_puts(kTextAskKanjiCode);
  choices.group_kind = GroupKind::kRadio;
  for (std::uint8_t item = 0; item < kQuestionItems; ++item)
    choices.page_labels[item] = kCodeNames[kQuestionCodes[item]];
  int chosen = -1;
  if (const Step step = ask_single_choice(kQuestionItems, &chosen); step != Step::kGoOn)
    return step;
  charset_code = kQuestionCodes[chosen];
  choices.group_kind =
      GroupKind::kNone;  // no group is pending: the page text after the header is shown again
  return Step::kGoOn;
}

}  // namespace

namespace {

// The characters of a URL as a browser sends them: those of its path in UTF-8, those of its
// query in the page's code, each byte of them as %XX.
void encode_url_characters(std::string& url) {
  bool high = false;
  for (unsigned char c : url) high = high || c >= 0x80;
  if (!high) return;
  const std::size_t query = url.find('?');
  // A UTF-8 page's path is UTF-8 already.
  std::string path =
      record_reader.utf8 ? url.substr(0, query) : url_path_utf8(url.substr(0, query));
  std::string rest =
      query == std::string::npos ? "" : convert_page_value(url.substr(query), record_reader.utf8);
  url = path + rest;
  url_escape_high_bytes(url);
}

}  // namespace

void resolve_action(const std::string& action, bool get) {
  std::string resolved;
  if (!form_target.page_url.empty()) {
    resolved = url_resolve(form_target.page_url, action);
  } else {  // a page read from a file has no URL to resolve against: the action as it stands
    resolved = !action.empty() && action[0] == '/' ? action.substr(1) : action;
  }
  url_strip(resolved, get);
  encode_url_characters(resolved);
  if (resolved.size() > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
  form_target.action_url = resolved;
}

// The action's query goes in the page's code; the pairs in the code the form's accept-charset
// names when vorna knows it (the driver gives the next form the page's code again).
Step play_form_header(const RecordHead& head) {
  std::string text, action, enctype, accept_charset;
  for (unsigned char tag; (tag = read_record_string(text)) != 0;) {
    if (tag == kStringAction) action = text;
    if (tag == kStringEnctype) enctype = text;
    if (tag == kStringCharset) accept_charset = text;
  }
  const std::int16_t form_code = charset_of_accept_charset(accept_charset.c_str());
  console_printf("Character Set [%s]\n",
                 code_name(form_code != kCharsetUnknown ? form_code : charset_code));
  // A page of no named code needs no question when the form names the request's.
  if (charset_code == kCharsetUnknown && form_code != kCharsetUnknown) charset_code = form_code;
  if (charset_code == kCharsetUnknown) {
    if (const Step step = ask_kanji_code(); step != Step::kGoOn) return step;
    // The page went through the Shift-JIS conversion: as UTF-8 it is read again unconverted.
    if (charset_code == kCharsetUtf8 && charset_rescan_utf8) return Step::kUtf8Chosen;
  }
  form_target.action_text = action;
  form_target.enctype_text = enctype;
  form_target.form_method = form_method_of(head.subtype);
  resolve_action(form_target.action_text, form_target.form_method == FormMethod::kGet);
  if (form_code != kCharsetUnknown) charset_code = form_code;
  console_printf("[FORM TYPE:%s URL:%s]\n", method_word(form_target.form_method),
                 copy_for_screen(form_target.action_url).c_str());
  return Step::kGoOn;
}
