#include "request/save_question.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/limits.h"
#include "common/order_format.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "request/form_target.h"
#include "request/working_files.h"

namespace {

// Shows `text` with its one "%s" replaced by `name`, which is written as typed (in the
// terminal's own code, like the name itself).
void show_about(const char* text, const std::string& name) {
  const char* slot = std::strstr(text, "%s");
  console_write(text, static_cast<std::size_t>(slot - text));
  console_write_verbatim(name.data(), name.size());
  console_puts(slot + 2);
}

// "y" or "yes" in any case, blanks around it allowed; anything else, Enter alone too, is no.
bool said_yes() {
  std::string answer;
  if (console_read_line(answer, true) < 0) fatal_error("%s", kTextInputEnded);
  const std::size_t start = answer.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const std::string word = answer.substr(start, answer.find_first_of(" \t", start) - start);
  return strcasecmp(word.c_str(), "y") == 0 || strcasecmp(word.c_str(), "yes") == 0;
}

}  // namespace

bool save_name_may_be_used(const std::string& name, FormMethod method) {
  // Every order has its jar; a POST its body and header too.
  const std::string names[] = {name, name + kJarSuffix, name + kBodySuffix, name + kHeaderSuffix};
  const int count = method == FormMethod::kPost ? 4 : 2;
  // A local page is a file of its own; a fetched one is tmp_url.$$$, a working file.
  const char* page = is_url(form_target.page_argument) ? nullptr : form_target.page_argument;
  for (int i = 0; i < count; ++i) {
    const char* refusal = is_working_file(names[i].c_str())              ? kTextPageIsWorkingFile
                          : page && is_same_file(names[i].c_str(), page) ? kTextSaveIsThePage
                                                                         : nullptr;
    if (refusal) {
      show_about(refusal, names[i]);
      console_puts("\n");
      return false;
    }
  }
  for (int i = 0; i < count; ++i) {
    // A directory or a device is never replaced: making the file fails with its message.
    struct stat st;
    if (::lstat(names[i].c_str(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode) ||
        S_ISBLK(st.st_mode))
      continue;
    // A "y" typed ahead with the name must not replace the file unasked.
    console_discard_typeahead();
    show_about(kTextAskReplace, names[i]);
    console_puts(">");
    return said_yes();
  }
  return true;
}
