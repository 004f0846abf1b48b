#include "shell/rawio.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

namespace quenfel::shell {

int open_for_reading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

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

bool read_would_wait(int) { return false; }
void let_input_in() {}

void set_output_mode() {
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) ::_setmode(::_fileno(stdout), _O_BINARY);
}

}  // namespace quenfel::shell

#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// Files are opened and closed alike on POSIX systems and in WebAssembly (emscripten's own
// file system there).
namespace quenfel::shell {

int open_for_reading(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void close_descriptor(int fd) { ::close(fd); }

void set_output_mode() {}

}  // namespace quenfel::shell

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__EMSCRIPTEN_PTHREADS__)
#include <condition_variable>
#include <mutex>
#endif

namespace quenfel::shell {

namespace {

// Standard input's bytes as the JavaScript side hands them in, at most SOURCE_BYTES of them
// at a time (it keeps the rest and tries again), through a buffer of HANDOVER bytes.
constexpr std::size_t SOURCE_BYTES = std::size_t{1} << 20;
constexpr std::size_t HANDOVER = std::size_t{1} << 16;
char handover[HANDOVER];

struct Source {
  std::vector<char> bytes;  // from first on
  std::size_t first = 0;
  std::size_t newlines = 0;  // among them
  bool ended = false;
  std::size_t held() const { return bytes.size() - first; }
#if defined(__EMSCRIPTEN_PTHREADS__)
  std::mutex mutex;
  std::condition_variable arrived;  // bytes or the end came, or a waker was woken
#endif
};

Source& source() {
  static Source s;
  return s;
}

#if defined(__EMSCRIPTEN_PTHREADS__)
using Lock = std::unique_lock<std::mutex>;
Lock lock_source(Source& s) { return Lock(s.mutex); }
#else
struct Lock {};
Lock lock_source(Source&) { return {}; }
#endif

// Takes up to size bytes (some are there).
std::size_t take(Source& s, char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, s.held());
  std::memcpy(buffer, s.bytes.data() + s.first, n);
  s.newlines -= static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
  s.first += n;
  if (s.first == s.bytes.size()) {
    s.bytes.clear();
    s.first = 0;
  } else if (s.first >= SOURCE_BYTES / 2) {
    s.bytes.erase(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(s.first));
    s.first = 0;
  }
  return n;
}

}  // namespace

}  // namespace quenfel::shell

#if !defined(__EMSCRIPTEN_PTHREADS__)
// The one-thread build's two ways to the event loop (each unwinds the engine's stack and goes
// on where it was once the JavaScript side calls quenfelResume): to wait for input, and to
// let the event loop run once. Node.js runs setImmediate after the input it has read; a
// worker takes a message posted to itself after those that the page posted before it, and
// without the clamp of a timer.
EM_JS(void, quenfel_wait_input, (), {
  Asyncify.handleSleep(function(wakeUp) { Module['quenfelResume'] = wakeUp; });
});
EM_JS(void, quenfel_yield, (), {
  Asyncify.handleSleep(function(wakeUp) {
    if (typeof setImmediate == 'function') {
      setImmediate(wakeUp);
      return;
    }
    if (!Module['quenfelChannel']) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function() { var go = Module['quenfelYielded']; Module['quenfelYielded'] = null; go(); };
      Module['quenfelChannel'] = channel;
    }
    Module['quenfelYielded'] = wakeUp;
    Module['quenfelChannel'].port2.postMessage(0);
  });
});
#endif

// The calls of the JavaScript side: where it writes the bytes, how many the queue takes
// now (0 once it has ended), the bytes written, and the end of the input.
extern "C" {
EMSCRIPTEN_KEEPALIVE char* quenfel_input_buffer() { return quenfel::shell::handover; }

EMSCRIPTEN_KEEPALIVE int quenfel_input_room() {
  using namespace quenfel::shell;
  Source& s = source();
  [[maybe_unused]] auto lock = lock_source(s);
  if (s.ended || s.held() >= SOURCE_BYTES) return 0;
  return static_cast<int>(std::min(HANDOVER, SOURCE_BYTES - s.held()));
}

EMSCRIPTEN_KEEPALIVE void quenfel_input_push(int n) {
  using namespace quenfel::shell;
  if (n <= 0) return;
  const std::size_t count = std::min(static_cast<std::size_t>(n), HANDOVER);
  Source& s = source();
  {
    [[maybe_unused]] auto lock = lock_source(s);
    if (s.ended) return;
    s.bytes.insert(s.bytes.end(), handover, handover + count);
    s.newlines += static_cast<std::size_t>(std::count(handover, handover + count, '\n'));
  }
#if defined(__EMSCRIPTEN_PTHREADS__)
  s.arrived.notify_all();
#endif
}

EMSCRIPTEN_KEEPALIVE void quenfel_input_end() {
  using namespace quenfel::shell;
  Source& s = source();
  {
    [[maybe_unused]] auto lock = lock_source(s);
    s.ended = true;
  }
#if defined(__EMSCRIPTEN_PTHREADS__)
  s.arrived.notify_all();
#endif
}
}

namespace quenfel::shell {

ReadWaker::ReadWaker() = default;
ReadWaker::~ReadWaker() = default;

void ReadWaker::wake() {
  woken_.store(true, std::memory_order_release);
#if defined(__EMSCRIPTEN_PTHREADS__)
  Source& s = source();
  { std::lock_guard<std::mutex> lock(s.mutex); }  // a waiter between its look and its wait sees the flag
  s.arrived.notify_all();
#endif
}

std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker* waker) {
  if (fd != 0) {
    // A file (of the file command): its reads never wait.
    for (;;) {
      const ssize_t r = ::read(fd, buffer, size);
      if (r >= 0) return static_cast<std::size_t>(r);
      if (errno != EINTR) return 0;
    }
  }
  Source& s = source();
  const auto woken = [&] { return waker != nullptr && waker->woken(); };
#if defined(__EMSCRIPTEN_PTHREADS__)
  std::unique_lock<std::mutex> lock(s.mutex);
  s.arrived.wait(lock, [&] { return s.held() > 0 || s.ended || woken(); });
#else
  while (s.held() == 0 && !s.ended && !woken()) quenfel_wait_input();
#endif
  if (woken() || s.held() == 0) return 0;
  return take(s, buffer, size);
}

#if defined(__EMSCRIPTEN_PTHREADS__)
bool read_would_wait(int) { return false; }
void let_input_in() {}
#else
bool read_would_wait(int fd) {
  const Source& s = source();
  return fd == 0 && s.newlines == 0 && !s.ended;
}

// The search asks at every poll (1024 nodes, some tenths of a millisecond); a trip to the
// event loop costs some tens of microseconds, so one every YIELD_MS costs a few per cent and
// a stop is seen within a few milliseconds.
void let_input_in() {
  constexpr double YIELD_MS = 2;
  static double last = 0;
  const double now = emscripten_get_now();
  if (now - last < YIELD_MS) return;
  quenfel_yield();
  last = emscripten_get_now();
}
#endif

}  // namespace quenfel::shell

#else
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

}  // namespace quenfel::shell
#endif
#endif
