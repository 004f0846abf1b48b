// The raw input of WebAssembly: standard input as a queue that the JavaScript around the
// program fills (Node.js's standard input, or a Web Worker's messages); see rawio.h.
#if defined(__EMSCRIPTEN__)
#include <cerrno>

#include <unistd.h>

#include "shell/rawio.h"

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

// The line ends among n bytes after the byte `before`: a carriage return, and a newline that
// does not follow one (a CR LF ends one line), as the line reader counts them.
std::size_t count_line_ends(const char* p, std::size_t n, char before) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; before = p[i++]) count += p[i] == '\r' || (p[i] == '\n' && before != '\r');
  return count;
}

struct Source {
  std::vector<char> bytes;  // from first on
  std::size_t first = 0;
  std::size_t line_ends = 0;  // among them
  char last_pushed = 0;       // the last byte handed in, and the last one taken
  char last_taken = 0;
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
  s.line_ends -= count_line_ends(buffer, n, s.last_taken);
  if (n > 0) s.last_taken = buffer[n - 1];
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
// The wait for input with a time limit: whichever comes first, the input (which calls
// quenfelResume) or the timer, goes on, and the other then finds nothing to wake.
EM_JS(void, quenfel_wait_input_for, (int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer;
    var resume = function() { clearTimeout(timer); wakeUp(); };
    timer = setTimeout(function() {
      if (Module['quenfelResume'] === resume) Module['quenfelResume'] = null;
      wakeUp();
    }, ms);
    Module['quenfelResume'] = resume;
  });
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
    s.line_ends += count_line_ends(handover, count, s.last_pushed);
    s.last_pushed = handover[count - 1];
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

// Standard input is the queue above, and the JavaScript side writes the output: nothing of
// the engine can take their place.
void open_standard_streams() {}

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
void wait_for_input(int) {}
#else
void wait_for_input(int ms) {
  if (ms > 0) quenfel_wait_input_for(ms);
}

bool read_would_wait(int fd) {
  const Source& s = source();
  return fd == 0 && s.line_ends == 0 && !s.ended;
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
#endif
