// The raw byte input of the engine, the only part of its input that differs between
// operating systems: open a file for reading, read what a descriptor has (blocking), end such
// a wait from another thread where the system allows it, close. Everything above it (lines,
// the queue of standard input) is the same on every platform.
#pragma once
#include <cstddef>

namespace quenfel::shell {

// A descriptor for reading the named regular file, or -1 with *why saying what the path is
// instead (no such file, a directory, a device or pipe, unreadable). Opening never waits.
int open_regular_file(const char* path, const char** why);

// Ends waits in read_some from another thread. On POSIX systems it is a pipe that read_some
// polls beside the descriptor, so a wake before the wait ends it as well as one during it.
// Windows has no such wait without a race: there armed() is false and wake does nothing.
class ReadWaker {
 public:
  ReadWaker();
  ~ReadWaker();
  ReadWaker(const ReadWaker&) = delete;
  ReadWaker& operator=(const ReadWaker&) = delete;

  bool armed() const { return fds_[0] >= 0; }
  // Every wait of read_some with this waker, now and later, returns 0 at once.
  void wake();
  int wait_fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// Reads up to size bytes from fd, waiting until at least one is there. Returns the number
// read, or 0 at the end of the input, on an error that ends it (a closed pipe, a directory),
// or once waker (when given and armed) has been woken. Interrupted reads are retried.
std::size_t read_some(int fd, char* buffer, std::size_t size, const ReadWaker* waker = nullptr);

void close_descriptor(int fd);

// Standard output written byte for byte, so that every platform writes the same lines (a
// newline alone ends each), to pipes and files; a Windows console keeps the C library's
// carriage return before each newline.
void set_output_mode();

}  // namespace quenfel::shell
