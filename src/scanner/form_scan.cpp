#include "scanner/form_scan.h"

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "scanner/disabled_scope.h"
#include "scanner/element_records.h"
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
}

// Reads on to the next form start tag, testing the meta tags on the way and passing over
// comments and the content of textareas. Returns false when the page is over first. Every
// other tag is dropped, the rest of a known one as text.
bool find_form() {
  for (;;) {
    switch (next_tag_before_form()) {
      case kTagMeta: meta_charset_test(); break;
      case kTagComment: skip_comment(); break;
      case kTagTextarea:  // nothing inside a textarea is markup
        skip_to('>');
        if (skip_textarea_content() < 0) return false;
        skip_to('>');
        break;
      case kTagForm: return true;
      default: return false;  // an html end tag or the end of the page
    }
  }
}

// Acts on one tag inside the form.
TagEffect handle_form_tag(std::uint8_t code) {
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
    case kTagSelect:
      if (write_select_record() != 0) skip_select();  // a select without a record goes whole
      break;
    case kTagMeta:  // nothing of a meta tag belongs to the form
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
    case kTagEndOfPage:
      close_form();
      return TagEffect::kPageOver;
    default:
      console_printf("!!! ILLIGAL RETURN VALUE %d !!!\n", code);
      end_program(255);
  }
  return TagEffect::kFormGoesOn;
}

}  // namespace

void reset_scan_state() {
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
  for (;;) {
    TagEffect effect = handle_form_tag(next_tag(true));
    if (effect != TagEffect::kFormGoesOn) return static_cast<ScanResult>(effect);
    console_puts(kTextProgressMark);
  }
}
