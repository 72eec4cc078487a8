#include "dialogue/form_header.h"

#include <cstring>

#include "common/charset.h"
#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_playback.h"
#include "dialogue/page_text.h"
#include "platform/console.h"
#include "request/form_target.h"

namespace {

// Code names by charset_code; four characters each.
constexpr const char* kCodeNames[] = {"SJIS", "JIS ", "EUC ", "????"};
// Method words by form_method.
constexpr const char* kMethodWords[] = {"GET ", "POST"};

const char* code_name(std::int16_t code) {
  return code >= kCharsetSjis && code <= kCharsetUnknown ? kCodeNames[code] : kCodeNames[kCharsetUnknown];
}

// The kanji-code question: EUC is the default. Returns 0 or the navigation key.
std::uint8_t ask_kanji_code() {
  choices.choice_flags[0] = 0;
  choices.choice_flags[1] = 0;
  choices.choice_flags[2] = 1;
  console_puts(kTextAskKanjiCode);
  choices.group_kind = 'R';
  for (int code = kCharsetSjis; code <= kCharsetEuc; ++code)
    std::memcpy(choices.page_labels[code], kCodeNames[code], 5);
  std::uint8_t chosen = ask_single_choice(3);
  if (chosen == kNavigation) return choices.nav_key;
  charset_code = chosen;
  choices.group_kind = 0;  // no group is pending: the page text after the header is shown again
  return 0;
}

}  // namespace

void resolve_action(const char* action) {
  if (std::strncmp(action, "http://", 7) == 0 || std::strncmp(action, "HTTP://", 7) == 0) {
    sjis_copy(form_target.base_url, kUrlSize, action);
    return;
  }
  sjis_append(form_target.base_url, kUrlSize, action[0] == '/' ? action + 1 : action);
}

std::uint8_t play_form_header(std::uint8_t, std::uint8_t subtype, std::uint8_t) {
  console_printf("Character Set [%s]\n", code_name(charset_code));
  if (charset_code == kCharsetUnknown) {
    std::uint8_t key = ask_kanji_code();
    if (key) return key;
  }
  read_record_string(form_target.action_text);
  resolve_action(form_target.action_text);
  replay.form_method = subtype == 'g' ? 0 : 1;
  char shown[kUrlSize];
  copy_for_screen(shown, sizeof shown, form_target.base_url);
  console_printf("[FORM TYPE:%s URL:%s]\n", kMethodWords[replay.form_method], shown);
  return 0;
}
