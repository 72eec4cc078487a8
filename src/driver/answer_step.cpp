#include "driver/answer_step.h"

#include <string>

#include "common/order_format.h"
#include "driver/driver.h"
#include "driver/page_source.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "request/answer_page.h"
#include "request/answer_question.h"
#include "request/send_view.h"
#include "scanner/form_scan.h"
#include "scanner/scan_options.h"

void go_on_with_answer() {
  std::string url;
  const bool known = read_url_file(kResponseUrlFile, &url) == UrlFile::kUrl;
  const std::string type = read_answer_type();
  // An answer whose URL is not known has no base its forms could be resolved against.
  if (!known || !is_html_type(type)) view_answer(known ? url : "");
  const int forms_before = form_count;
  if (!prepare_answer_page(url, type)) view_answer(url);
  // A confirmation page holds hidden fields and buttons only: every form of an answer is
  // offered, with or without a text field.
  scan_options.every_form = 1;
  const int forms = scan_converted_page();
  console_puts("\n");
  remove_form_files_after(forms, forms_before);
  if (forms == 0) view_answer(url);
  switch (ask_answer_question(forms)) {
    case AnswerChoice::kView: view_answer(url);
    case AnswerChoice::kEnd: end_program(ExitCode::kDone);
    case AnswerChoice::kFillIn: return;
  }
}
