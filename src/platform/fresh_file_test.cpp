#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testing/test_support.h"

namespace {

// A scratch directory that another user can enter, for the cases run as one.
class FreshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<test_support::TempDir>("fresh");
    dir_ = scratch_->path();
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override { scratch_.reset(); }

  std::string path(const char* name) const { return dir_ + "/" + name; }

  // Writes the file with exactly this mode, whatever the umask.
  void write(const std::string& file, const std::string& bytes, mode_t mode) const {
    test_support::write_file(file, bytes, mode);
    ::chmod(file.c_str(), mode);
  }

  static std::string read(const std::string& file) { return test_support::read_file(file); }

  // Writes "new" through fresh_file_open(name) in a child running as the unprivileged user
  // 65534; the child's exit code is 0 when the file was made, 1 when it was refused.
  int as_another_user(const std::string& name) const {
    const test_support::ChildResult child = test_support::run_child(
        "",
        [&] {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
          int fd = fresh_file_open(name.c_str());
          if (fd < 0) ::_exit(1);
          ssize_t n = ::write(fd, "new", 3);
          ::_exit(n == 3 ? 0 : 3);
        },
        0);
    return child.code;
  }

  std::unique_ptr<test_support::TempDir> scratch_;
  std::string dir_;
};

// Whatever stands under the name is replaced by a new empty file of the owner's only: an old
// file keeps neither its bytes nor its mode, a link's target and a FIFO's reader get nothing.
TEST_F(FreshFileTest, ReplacesWhatStandsUnderTheName) {
  const std::string target = path("target");
  write(target, "secret of someone else", 0666);
  struct Case {
    const char* what;
    void (*plant)(const std::string& name, const std::string& target);
  } cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}},
      {"an old file",
       [](const std::string& name, const std::string&) {
         int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0666);
         EXPECT_EQ(::write(fd, "old bytes", 9), 9);
         ::close(fd);
         ::chmod(name.c_str(), 0666);
       }},
      {"a link", [](const std::string& name,
                    const std::string& to) { EXPECT_EQ(::symlink(to.c_str(), name.c_str()), 0); }},
      {"a dangling link",
       [](const std::string& name, const std::string&) {
         EXPECT_EQ(::symlink("/nonexistent/vorna-planted", name.c_str()), 0);
       }},
      {"a hard link",
       [](const std::string& name, const std::string& to) {
         EXPECT_EQ(::link(to.c_str(), name.c_str()), 0);
       }},
      {"a FIFO", [](const std::string& name,
                    const std::string&) { EXPECT_EQ(::mkfifo(name.c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = path("__ORDER_");
    c.plant(name, target);
    int fd = fresh_file_open(name.c_str());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "mine", 4), 4);
    ::close(fd);
    struct stat st;
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(read(name), "mine");
    EXPECT_EQ(read(target), "secret of someone else");
    ::unlink(name.c_str());
  }
}

// The stream and the made-and-closed file are the same fresh file.
TEST_F(FreshFileTest, StreamAndEmptyFile) {
  const std::string target = path("target");
  write(target, "kept", 0644);
  const std::string stream_name = path("tmp_dA.$$$"), made_name = path("tmp_txt.$$$");
  ASSERT_EQ(::symlink(target.c_str(), stream_name.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), made_name.c_str()), 0);
  std::FILE* f = fresh_file_stream(stream_name.c_str());
  ASSERT_NE(f, nullptr);
  std::fputs("form", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(read(stream_name), "form");
  EXPECT_EQ(fresh_file_make(made_name.c_str()), 0);
  struct stat st;
  ASSERT_EQ(::lstat(made_name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(read(target), "kept");
}

// What cannot be removed is refused, and nothing is written through it: a directory, a device,
// a link in a directory that is not writable, another user's link in a sticky directory.
TEST_F(FreshFileTest, RefusesWhatCannotBeRemoved) {
  const std::string directory = path("tmp_iA.$$$");
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  EXPECT_EQ(fresh_file_open(directory.c_str()), -1);
  EXPECT_EQ(fresh_file_stream(directory.c_str()), nullptr);
  EXPECT_EQ(fresh_file_make(directory.c_str()), -1);
  struct stat st;
  EXPECT_EQ(::lstat(directory.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  if (::geteuid() != 0) GTEST_SKIP() << "the remaining cases need the superuser";
  const std::string device = path("null");
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  EXPECT_EQ(fresh_file_open(device.c_str()), -1);
  ASSERT_EQ(::lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  const std::string target = path("target");
  write(target, "kept", 0666);
  for (mode_t dir_mode : {0555, 01777}) {
    SCOPED_TRACE(dir_mode);
    const std::string sub = path(dir_mode == 0555 ? "readonly" : "sticky");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    const std::string link = sub + "/__ORDER_.bod";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::chmod(sub.c_str(), dir_mode), 0);
    EXPECT_EQ(as_another_user(link), 1);
    EXPECT_EQ(read(target), "kept");
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

}  // namespace
