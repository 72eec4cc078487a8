#include "dialogue/form_header.h"

#include <cstring>

#include "common/charset.h"
#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_playback.h"
#include "dialogue/page_text.h"
#include "platform/console.h"
#include "request/form_target.h"
#include "request/url_resolve.h"

namespace {

// Code names by charset_code; four characters each.
constexpr const char* kCodeNames[] = {"SJIS", "JIS ", "EUC ", "????", "UTF8"};
// The codes the kanji-code question offers, as its items 0 to 3.
constexpr std::int16_t kQuestionCodes[] = {kCharsetSjis, kCharsetJis, kCharsetEuc, kCharsetUtf8};
constexpr std::uint8_t kQuestionItems = sizeof kQuestionCodes / sizeof kQuestionCodes[0];
// Method words by form_method.
constexpr const char* kMethodWords[] = {"GET ", "POST"};

const char* code_name(std::int16_t code) {
  return code >= kCharsetSjis && code <= kCharsetUtf8 ? kCodeNames[code]
                                                      : kCodeNames[kCharsetUnknown];
}

// The kanji-code question. Its default is the code nkf guessed for the page, EUC when the
// guess named none of the four. Returns 0 or the navigation key.
std::uint8_t ask_kanji_code() {
  bool guessed = false;
  for (std::uint8_t item = 0; item < kQuestionItems; ++item) {
    choices.choice_flags[item] = kQuestionCodes[item] == guessed_charset;
    guessed = guessed || choices.choice_flags[item];
  }
  if (!guessed) choices.choice_flags[2] = 1;  // EUC
  console_puts(kTextAskKanjiCode);
  choices.group_kind = 'R';
  for (std::uint8_t item = 0; item < kQuestionItems; ++item)
    std::memcpy(choices.page_labels[item], kCodeNames[kQuestionCodes[item]], 5);
  std::uint8_t chosen = ask_single_choice(kQuestionItems);
  if (chosen == kNavigation) return choices.nav_key;
  charset_code = kQuestionCodes[chosen];
  choices.group_kind = 0;  // no group is pending: the page text after the header is shown again
  return 0;
}

}  // namespace

void resolve_action(const char* action, bool get) {
  char resolved[kResolvedSize];
  if (form_target.base_url[0] != '\0') {
    url_resolve(form_target.base_url, action, resolved, sizeof resolved);
  } else {  // a page read from a file has no URL to resolve against: the action as it stands
    copy_text(resolved, sizeof resolved, action[0] == '/' ? action + 1 : action);
  }
  url_strip(resolved, get);
  sjis_copy(form_target.base_url, kUrlSize, resolved);
}

std::uint8_t play_form_header(std::uint8_t, std::uint8_t subtype, std::uint8_t flag) {
  console_printf("Character Set [%s]\n", code_name(charset_code));
  if (charset_code == kCharsetUnknown) {
    std::uint8_t key = ask_kanji_code();
    if (key) return key;
  }
  read_record_string(form_target.action_text);
  replay.form_method = subtype == 'g' ? 0 : 1;
  replay.form_enctype = flag;
  resolve_action(form_target.action_text, replay.form_method == 0);
  char shown[kUrlSize];
  copy_for_screen(shown, sizeof shown, form_target.base_url);
  console_printf("[FORM TYPE:%s URL:%s]\n", kMethodWords[replay.form_method], shown);
  return 0;
}
