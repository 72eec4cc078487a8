#include "platform/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exit.h"

void open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Every lower number is open, so open() gives exactly this one.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) end_program(ExitCode::kFailure);
  }
}
