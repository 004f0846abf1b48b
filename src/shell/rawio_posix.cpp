// The raw input of POSIX systems: files (on every system but Windows, WebAssembly's
// included, whose file system emscripten provides), and standard input read with poll and a
// wake pipe (on POSIX systems proper; WebAssembly's is in rawio_wasm.cpp).
#if !defined(_WIN32)
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/rawio.h"

namespace quenfel::shell {

int open_regular_file(const char* path, const char** why) {
  // Without waiting: opening a pipe for reading waits for its writer. The descriptor's own
  // type is what counts (the path may change under us).
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *why = errno == ENOENT || errno == ENOTDIR ? "no such file" : "it cannot be read";
    return -1;
  }
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *why = !known ? "it cannot be read" : S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void close_descriptor(int fd) { ::close(fd); }

void set_output_mode() {}

}  // namespace quenfel::shell

#if !defined(__EMSCRIPTEN__)
#include <poll.h>

namespace quenfel::shell {

ReadWaker::ReadWaker() {
  if (::pipe(fds_) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  for (int fd : fds_) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

ReadWaker::~ReadWaker() {
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

void open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // The lowest free number is fd itself, as those below it are open by now.
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

void ReadWaker::wake() {
  if (fds_[1] < 0) return;
  const char byte = 1;
  while (::write(fds_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker* waker) {
  const bool wakeable = waker != nullptr && waker->armed();
  for (;;) {
    if (wakeable) {
      // The byte of wake stays in the pipe: every later wait ends at once too.
      pollfd p[2] = {{fd, POLLIN, 0}, {waker->wait_fd(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 && errno == EINTR) continue;
      if (p[1].revents != 0) return 0;
    }
    const ssize_t r = ::read(fd, buffer, size);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever started us: wait until it is readable.
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    return 0;
  }
}

bool read_would_wait(int) { return false; }
void let_input_in() {}
void wait_for_input(int) {}

}  // namespace quenfel::shell
#endif
#endif
