// The raw byte input of the engine, the only part of its input that differs between
// operating systems: open a file for reading, read what a descriptor has (blocking), end such
// a wait from another thread where the system allows it, close. Everything above it (lines,
// the queue of standard input) is the same on every platform.
//
// In WebAssembly standard input is no descriptor: the JavaScript around the program (Node.js's
// standard input, or a Web Worker's messages) hands its bytes to a queue here, and read_some
// on descriptor 0 takes them from it. The threaded build waits for them on a condition
// variable; the one-thread build (a page without shared memory) has no thread to wait on, so
// there the engine unwinds to the event loop to wait, and lets it run now and then while it
// searches (let_input_in).
#pragma once
#include <atomic>
#include <cstddef>

namespace quenfel::shell {

// Whether the system can run threads beside the main one: not in the one-thread WebAssembly
// build, whose only thread both searches and reads the input.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool SYSTEM_THREADS = false;
#else
inline constexpr bool SYSTEM_THREADS = true;
#endif

// A descriptor for reading the named regular file, or -1 with *why saying what the path is
// instead (no such file, a directory, a device or pipe, unreadable). Opening never waits.
int open_regular_file(const char* path, const char** why);

// Ends waits in read_some from another thread. On POSIX systems it is a pipe that read_some
// polls beside the descriptor, so a wake before the wait ends it as well as one during it.
// Windows has no such wait without a race: there armed() is false and wake does nothing.
// In WebAssembly it is a flag that the wait on the input's queue looks at.
class ReadWaker {
 public:
  ReadWaker();
  ~ReadWaker();
  ReadWaker(const ReadWaker&) = delete;
  ReadWaker& operator=(const ReadWaker&) = delete;

  // Every wait of read_some with this waker, now and later, returns 0 at once.
  void wake();
#if defined(__EMSCRIPTEN__)
  bool armed() const { return true; }
  bool woken() const { return woken_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> woken_{false};
#else
  bool armed() const { return fds_[0] >= 0; }
  int wait_fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
#endif
};

// Reads up to size bytes from fd, waiting until at least one is there. Returns the number
// read, or 0 at the end of the input, on an error that ends it (a closed pipe, a directory),
// or once waker (when given and armed) has been woken. Interrupted reads are retried.
std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker* waker = nullptr);

void close_descriptor(int fd);

// For a build without threads (SYSTEM_THREADS false), whose reads of standard input cannot
// wait while a search runs. read_would_wait: no whole line (no line end) and not the end of
// the input waits on fd. let_input_in: lets the event loop run, so that input that has come
// meanwhile reaches the queue, when a few milliseconds have passed since it last did.
// Elsewhere the first is false and the second does nothing.
bool read_would_wait(int fd);
void let_input_in();
// For a build without threads: lets the event loop run until input comes or ms have passed,
// so that a wait for the input uses no processor. Elsewhere it does nothing.
void wait_for_input(int ms);

// Makes sure that standard input, output and error are open, on the null device where one
// was closed when the program started, before the engine opens any file or pipe: otherwise
// one of those would take the number, and the engine would read its own pipe as its input.
// A closed standard input then reads as the end of the input. Called first at start-up.
void open_standard_streams();

// Standard output written byte for byte, so that every platform writes the same lines (a
// newline alone ends each), to pipes and files; a Windows console keeps the C library's
// carriage return before each newline.
void set_output_mode();

}  // namespace quenfel::shell
