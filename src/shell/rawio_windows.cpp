// The raw input of Windows: files by the C library's descriptors, waits on standard input by
// ReadFile on its handle.
#if defined(_WIN32)
#include "shell/rawio.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#include "core/windows_api.h"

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

// A program started without one of its standard handles keeps descriptors 0 to 2 open in
// the C library, on the handle value -2 (no console), so no file the engine opens takes
// their numbers: there is nothing to put in their place. A read of such a descriptor is the
// end of the input.
void open_standard_streams() {}

std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker*) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || handle == reinterpret_cast<HANDLE>(-2)) return 0;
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

bool read_would_wait(int) { return false; }
void let_input_in() {}
void wait_for_input(int) {}

void set_output_mode() {
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) ::_setmode(::_fileno(stdout), _O_BINARY);
}

}  // namespace quenfel::shell

#endif
