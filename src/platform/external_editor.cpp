#include "platform/external_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_writes.h"
#include "platform/process.h"
#include "platform/signal_cleanup.h"

namespace {

// The editor when neither variable names one: Debian's choice of the user's editor.
constexpr char kDefaultEditor[] = "sensible-editor";
// The file's name under the temporary directory; the X's become a unique part, and the
// suffix tells the editor that the file is text.
constexpr char kFilePattern[] = "/vorna-XXXXXX.txt";
constexpr int kFileSuffixLength = 4;

struct EditorFile {
  std::string name;  // the file's path while it exists (a signal's clean-up names it)
};
EditorFile editor_file;

// The editor's command: the first of the variables that is set and not empty.
const char* editor_command() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value && value[0] != '\0') return value;
  }
  return kDefaultEditor;
}

std::vector<std::string> split_words(const char* command) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = command;; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') return words;
    } else {
      word += *p;
    }
  }
}

// Makes the file with the text in it; -1 when it cannot be made.
int make_file(const std::string& text) {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || dir[0] != '/') dir = "/tmp";
  std::string name = std::string(dir) + kFilePattern;
  int fd = ::mkstemps(name.data(), kFileSuffixLength);  // O_EXCL, mode 0600
  if (fd < 0) return -1;
  editor_file.name = name;
  // A file that an ending signal could leave behind with the text in it is not used.
  if (signal_cleanup_add(editor_file.name.c_str()) != 0 ||
      !write_all(fd, text.data(), text.size())) {
    ::close(fd);
    return -1;
  }
  return ::close(fd);
}

// The saved text, at most limit + 1 bytes of it (so that a longer one is seen); false when it
// cannot be read.
bool read_file(std::string& text, std::size_t limit) {
  int fd = ::open(editor_file.name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  for (ssize_t n; text.size() <= limit && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

void remove_file() {
  if (editor_file.name.empty()) return;
  ::unlink(editor_file.name.c_str());
  signal_cleanup_forget_last(editor_file.name.c_str());
  editor_file.name.clear();
}

}  // namespace

bool edit_in_editor(std::string& text, std::size_t limit, bool* cut) {
  *cut = false;
  std::vector<std::string> words = split_words(editor_command());
  if (words.empty() || make_file(text) != 0) {
    remove_file();
    return false;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(editor_file.name.c_str());
  argv.push_back(nullptr);
  std::string saved;
  bool ok = run_program_outside_run(argv[0], argv.data()) == 0 && read_file(saved, limit);
  remove_file();
  if (!ok) return false;
  if (saved.size() > limit) {
    saved.resize(limit);
    *cut = true;
  } else if (!saved.empty() && saved.back() == '\n') {
    saved.pop_back();
    if (!saved.empty() && saved.back() == '\r') saved.pop_back();
  }
  text = saved;
  return true;
}
