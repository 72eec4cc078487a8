// Stand-in for an outside program (httpget, nkf, esewww) in the unit and end-to-end tests. A
// copy of this binary is put on PATH under the program's name; it appends the argument vector
// it was started with, argument 0 included, to $VORNA_FAKE_LOG as one line
// ("name\thex\thex...\n"), then runs its behaviour with arguments 1 onwards: the shell script
// NAME.sh beside it when there is one (the unit tests), else NAME.py with $VORNA_PYTHON.
// A script started itself would not do: a "#!" script never sees the argument 0 it was given.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 120;
  self[n] = '\0';
  std::string path(self);
  std::string name = path.substr(path.rfind('/') + 1);

  std::string line = name;
  for (int i = 0; i < argc; ++i) {
    line += '\t';
    for (const char* p = argv[i]; *p; ++p) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*p));
      line += hex;
    }
  }
  line += '\n';
  if (const char* log = std::getenv("VORNA_FAKE_LOG")) {
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd >= 0) {
      if (write(fd, line.data(), line.size()) < 0) return 121;
      close(fd);
    }
  }

  std::string shell_script = path + ".sh";
  if (access(shell_script.c_str(), X_OK) == 0) {
    std::vector<char*> args = {shell_script.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(shell_script.c_str(), args.data());
    return 123;
  }
  const char* python = std::getenv("VORNA_PYTHON");
  if (!python) return 122;
  std::string script = path + ".py";
  std::vector<char*> args = {const_cast<char*>(python), script.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(python, args.data());
  return 123;
}
