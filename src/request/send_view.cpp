#include "request/send_view.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/order_format.h"
#include "common/texts.h"
#include "platform/directory_lock.h"
#include "platform/fatal.h"
#include "platform/fresh_file.h"
#include "platform/process.h"
#include "platform/signal_cleanup.h"

namespace {

// Before anything is sent, the names httpget stores the answer under must be free for it: an
// answer that could not be stored after the request went out invites sending it twice. Each is
// made anew and removed again, which also takes an earlier run's answer away (a directory
// there, or another user's file in a shared directory, cannot be, and nothing is sent).
void check_response_files() {
  const char* const names[] = {kResponseHeaderFile, kResponseBodyFile, kResponseUrlFile};
  for (const char* name : names) {
    if (fresh_file_make(name) != 0) fatal_file_error(kTextResponseCannotStore, name);
    ::unlink(name);
  }
}

// The jar httpget sent the order's cookies from holds, after the send, the cookies its answers
// set as well: it becomes the run's jar, so that a request made later in the run goes on with
// them, before the order's files are removed. A rename: the jar stays the file httpget made
// anew, owner-only, and a link planted under the run's jar is replaced, never followed. The
// rename stays within the directory the run holds locked and has just written in, under a name
// whose earlier file (or planted directory) the run removed when it began: should it fail even
// so, the run's jar keeps the cookies from before the send.
void keep_answer_cookies(const char* name) {
  const std::string jar = std::string(name) + kJarSuffix;
  (void)::rename(jar.c_str(), kCookieJarFile);
}

}  // namespace

void send_order(const char* name) {
  check_response_files();
  const std::string argument = std::string("@") + name;
  const char* argv[] = {"httpget.exe", argument.c_str(), nullptr};
  int status = run_program_status("httpget", argv);
  if (status == 0) keep_answer_cookies(name);
  // The request files hold the answers, a password among them: once httpget has read them
  // they go, whatever became of the send (a fatal error would remove them too).
  signal_cleanup_run();
  signal_cleanup_clear();
  if (status == kExitAnswerNotStored) fatal_error("%s", kTextSentNotStored);
  if (status != 0) fatal_error("%s", kTextSendFailed);
}

void view_answer(const std::string& base_url) {
  char body_url[sizeof "file:///" + sizeof kResponseBodyFile];  // the body, as a URL
  char head_option[sizeof "-R" + sizeof kResponseHeaderFile];   // the header file, one argument
  std::snprintf(body_url, sizeof body_url, "file:///%s", kResponseBodyFile);
  std::snprintf(head_option, sizeof head_option, "-R%s", kResponseHeaderFile);
  const std::string base_option = "-B" + base_url;  // the answer's URL, one argument
  const char* argv[] = {"esewww.exe", body_url, head_option,
                        base_url.empty() ? nullptr : base_option.c_str(), nullptr};
  // The viewer holds the directory's lock on, through the descriptor it inherits; what it
  // starts in turn is no part of this run.
  directory_lock_unname();
  replace_program("esewww", argv);
  fatal_error("%s", kTextViewerFailed);
}
