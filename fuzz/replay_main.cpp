// Runs a fuzz target over saved inputs without libFuzzer, for the test suite: each argument
// is an input file or a directory of them. A failing input aborts, as under the fuzzer.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

// The inputs are all found first: a target works in a directory of its own.
int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    char* full = realpath(argv[i], nullptr);
    struct stat st;
    if (!full || stat(full, &st) != 0) {
      std::fprintf(stderr, "%s: missing\n", argv[i]);
      return 1;
    }
    std::vector<std::string> found;
    if (S_ISDIR(st.st_mode)) {
      if (DIR* dir = opendir(full)) {
        while (dirent* entry = readdir(dir))
          if (entry->d_name[0] != '.') found.push_back(std::string(full) + "/" + entry->d_name);
        closedir(dir);
      }
      std::sort(found.begin(), found.end());
    } else {
      found.push_back(full);
    }
    std::free(full);
    files.insert(files.end(), found.begin(), found.end());
  }
  for (const std::string& file : files) {
    std::fprintf(stderr, "%s\n", file.c_str());
    std::vector<std::uint8_t> bytes = read_file(file);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", files.size());
  return 0;
}
