#include "shell/rawio.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

namespace quenfel::shell {

int open_regular_file(const char* path, const char** why) {
  struct _stat64 st;
  if (::_stat64(path, &st) != 0) {
    *why = errno == ENOENT ? "no such file" : "it cannot be read";
    return -1;
  }
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
    *why = "it is a directory";
    return -1;
  }
  if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    *why = "it is not a regular file";
    return -1;
  }
  const int fd = ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) *why = "it cannot be read";
  return fd;
}

// ReadFile on the descriptor's handle, not the C library's _read: the library holds a lock
// on the descriptor for as long as a read waits, and its exit code takes that lock too.
// ReadFile waits on a console (until a line is typed), a pipe and a socket alike.
ReadWaker::ReadWaker() = default;
ReadWaker::~ReadWaker() = default;
void ReadWaker::wake() {}

std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker*) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return 0;
  // Old consoles refuse reads of 64 KB or more.
  const DWORD want = size > 32768 ? 32768 : static_cast<DWORD>(size);
  bool made_waiting = false;
  for (;;) {
    DWORD got = 0;
    if (::ReadFile(handle, buffer, want, &got, nullptr)) {
      // Zero bytes: the end of a file or a pipe, or Ctrl+Z typed on a console.
      return got;
    }
    if (::GetLastError() == ERROR_NO_DATA && !made_waiting) {
      // A pipe left in no-wait mode by whoever started us: make its reads wait.
      DWORD mode = PIPE_READMODE_BYTE | PIPE_WAIT;
      made_waiting = true;
      if (::SetNamedPipeHandleState(handle, &mode, nullptr, nullptr)) continue;
    }
    return 0;  // a broken pipe (the writer is gone) or another error: the input ends
  }
}

void close_descriptor(int fd) { ::_close(fd); }

void set_output_mode() {
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) ::_setmode(::_fileno(stdout), _O_BINARY);
}

}  // namespace quenfel::shell

#else
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

void close_descriptor(int fd) { ::close(fd); }

void set_output_mode() {}

}  // namespace quenfel::shell
#endif
