// The benchmark's stand-in for nkf: called as nkf is by the driver ("nkf.exe", "-sO", page,
// output), it only copies the page to the output file, the way cp does (copy_file_range,
// with read and write where that is not possible). So a timed run of vorna pays for one
// copy of the page, as `cp` does, and then for the scan. Asked for its guess of the page's
// code first ("nkf.exe", "--guess", page), it names Shift-JIS, which the generated pages are,
// without reading them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Copies the rest of `in` to `out`; returns 0, or -1 on an error.
int copy_by_read(int in, int out) {
  static char buffer[128 * 1024];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? 0 : -1;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return -1;
      done += w;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--guess") == 0) {
    std::puts("Shift_JIS");
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s -sO page output\n", argv[0]);
    return 2;
  }
  int in = open(argv[2], O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  struct stat st;
  if (fstat(in, &st) != 0) return 1;
  off_t left = st.st_size;
  while (left > 0) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // not possible here (or the file shrank): copy the rest by hand
    left -= n;
  }
  if (left > 0 && copy_by_read(in, out) != 0) return 1;
  return close(out) == 0 && close(in) == 0 ? 0 : 1;
}
