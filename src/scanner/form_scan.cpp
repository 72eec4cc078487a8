#include "scanner/form_scan.h"

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "scanner/disabled_scope.h"
#include "scanner/element_records.h"
#include "scanner/foreign_controls.h"
#include "scanner/form_files.h"
#include "scanner/markup_pass.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"

int form_count = 0;

namespace {

// What one tag inside a form comes to: the form goes on, or it ended there and the page goes
// on after it or is over (the values of ScanResult).
enum class TagEffect : int { kFormGoesOn = -1, kPageGoesOn = 0, kPageOver = 255 };
// line_state after a p, table or tr tag: a break is owed to the next visible byte.
constexpr std::int8_t kParagraphBreak = 5;

// Ends the form being written: the record that waits for its label is written first.
void close_form() {
  end_label();
  close_form_files(form_count);
  end_form_controls();
}

// The options of a select that went to the pair of foreign controls, into the pair, through
// its end tag. Returns 0 then; else the code of the tag that ended it (a field, a form tag,
// the end of the page), whose name has been read, for the caller to act on.
std::uint8_t scan_foreign_select() {
  for (;;) {
    const std::uint8_t code = next_tag(true);
    switch (code) {
      case kTagOption: write_option_record(); break;
      case kTagOptgroup: read_optgroup_tag(); break;
      case kTagComment: skip_comment(); break;
      case kTagOptgroupEnd:
        close_optgroup();
        skip_to('>');
        break;
      case kTagSelectEnd:
        put_text_char(0);  // ends the last option's label
        close_optgroup();
        skip_to('>');
        return 0;
      case kTagInput:
      case kTagSelect:
      case kTagTextarea:
      case kTagButton:
      case kTagForm:
      case kTagFormEnd:
      case kTagHtmlEnd:
      case kTagEndOfPage:
        put_text_char(0);
        close_optgroup();
        return code;
      default:  // nothing else counts inside a select
        if (code != kTagP || tag_name_end != '>') skip_to('>');
        break;
    }
  }
}

// A field outside a form: it counts only when its form attribute names a form, and then goes
// to the pair of foreign controls. Returns 0, or (a select ended by another tag) that tag's
// code for the caller to act on, or kTagEndOfPage when the page ended inside a textarea.
std::uint8_t take_field_outside_forms(std::uint8_t code) {
  std::uint8_t next = 0;
  switch (code) {
    case kTagInput: write_input_record(); break;
    case kTagButton: write_button_record(); break;
    case kTagTextarea:
      if (!write_textarea_record()) next = kTagEndOfPage;
      break;
    default:  // kTagSelect
      if (write_select_record() == 1) next = scan_foreign_select();
      break;
  }
  end_foreign_control();
  return next;
}

// Reads on to the next form start tag, testing the meta tags on the way and passing over
// comments; fields on the way are taken for the forms they name. Returns false when the page
// is over first. Every other tag is dropped, the rest of a known one as text.
bool find_form() {
  std::uint8_t code = next_tag_before_form();
  for (;;) {
    std::uint8_t next = 0;
    switch (code) {
      case kTagMeta: meta_charset_test(); break;
      case kTagComment: skip_comment(); break;
      case kTagInput:
      case kTagButton:
      case kTagTextarea:
      case kTagSelect: next = take_field_outside_forms(code); break;
      case kTagForm: return true;
      case kTagFormEnd: skip_to('>'); break;  // a select's options may end at one
      default: return false;                  // an html end tag or the end of the page
    }
    code = next ? next : next_tag_before_form();
  }
}

// Acts on one tag inside the form. `next` gets the code of a tag already read that is to be
// acted on next (one that ended a select of another form), else stays 0. One case a tag, read
// as a table: longer than a function should be, and clearer whole.
// NOLINTNEXTLINE(readability-function-size)
TagEffect handle_form_tag(std::uint8_t code, std::uint8_t* next) {
  switch (code) {
    case kTagComment: skip_comment(); break;
    case kTagBr:
      skip_to('>');
      text_run.line_state = static_cast<std::int8_t>(text_run.line_state + 1);  // wraps after 127
      break;
    case kTagForm:  // a form start tag inside a form is dropped, as a browser drops it
      skip_to('>');
      break;
    case kTagFormEnd:
      skip_to('>');
      close_form();
      return TagEffect::kPageGoesOn;
    case kTagInput: write_input_record(); break;
    case kTagOption: write_option_record(); break;
    case kTagTextarea:
      if (!write_textarea_record()) {  // the page ended inside its content: the form ends
        console_puts(kTextProgressMark);
        close_form();
        return TagEffect::kPageOver;
      }
      break;
    case kTagSelect: {
      const int select = write_select_record();
      if (select < 0) skip_select();  // a select without a record goes whole
      if (select > 0) {               // another form's: its options go with it
        *next = scan_foreign_select();
        end_foreign_control();
      }
      break;
    }
    case kTagMeta:    // nothing of a meta tag belongs to the form
    case kTagAnchor:  // a link's text is the page's, and a field inside it the form's
    case kTagAnchorEnd:
    case kTagLegend:
    case kTagLegendEnd:
    case kTagFieldsetEnd:
    case kTagOptgroupEnd:
      if (code == kTagLegend) open_legend();
      if (code == kTagLegendEnd) close_legend();
      if (code == kTagFieldsetEnd) close_fieldset();
      if (code == kTagOptgroupEnd) close_optgroup();
      if (tag_name_end != '>') skip_to('>');
      break;
    case kTagButton: write_button_record(); break;
    case kTagButtonEnd:
      end_button_label();
      skip_to('>');
      break;
    case kTagFieldset: read_fieldset_tag(); break;
    case kTagOptgroup: read_optgroup_tag(); break;
    case kTagP:
      if (tag_name_end != '>') skip_to('>');
      text_run.line_state = kParagraphBreak;
      break;
    case kTagTable:
    case kTagTr:
      skip_to('>');
      text_run.line_state = kParagraphBreak;
      break;
    case kTagSelectEnd:
      put_text_char(0);  // ends the last option's label
      close_optgroup();
      skip_to('>');
      break;
    case kTagHtmlEnd:
    case kTagEndOfPage: close_form(); return TagEffect::kPageOver;
    default:
      console_printf("!!! ILLIGAL RETURN VALUE %d !!!\n", code);
      end_program(ExitCode::kFailure);
  }
  return TagEffect::kFormGoesOn;
}

}  // namespace

void reset_scan_state() {
  reset_foreign_controls();
  reset_form_files();
  reset_disabled_scope();
  reset_text_runs();
  form_count = 0;
}

ScanResult scan_form() {
  if (!find_form()) return ScanResult::kPageOver;
  ++form_count;
  open_form_files(form_count);
  reset_disabled_scope();
  write_form_header();
  begin_form_controls();
  for (std::uint8_t next = 0;;) {
    const std::uint8_t code = next ? next : next_tag(true);
    next = 0;
    TagEffect effect = handle_form_tag(code, &next);
    if (effect != TagEffect::kFormGoesOn) return static_cast<ScanResult>(effect);
    console_puts(kTextProgressMark);
  }
}
