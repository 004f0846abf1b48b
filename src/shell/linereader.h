// Line input: LineReader turns the bytes of a descriptor into lines (and reads the files of
// the file command itself); InputQueue reads standard input on a thread of its own and hands
// its lines to the command loop and to the poll during a search, which never wait for a read.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/command_input.h"
#include "shell/rawio.h"

namespace quenfel::shell {

// True for the characters that separate tokens: blank, tab, newline, vertical tab,
// form feed, carriage return.
constexpr bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits text into tokens in place: every separator (and the end) becomes a NUL, so each
// returned view is also a NUL-terminated string. text must hold length + 1 bytes.
void split_tokens(char* text, std::size_t length, std::vector<std::string_view>& tokens);

// Prints the line that says an input line was dropped for its length.
void report_long_line(std::FILE* out, std::uint64_t length);
// Prints the line that says an input line was dropped for a NUL byte in it.
void report_nul_line(std::FILE* out);

// Reads whole lines from a file descriptor, waiting for its bytes. A line ends at a newline,
// a carriage return followed by a newline, or a carriage return alone (the line ends of
// Unix, Windows and old Macintosh texts); the last line of the input needs none. A UTF-8
// byte-order mark at the very start of the input is passed over. A line of more than
// MAX_LINE bytes (before its line end) is dropped whole: its bytes are read and counted,
// never kept, so memory stays bounded whatever the input holds. A line that holds a NUL byte
// is dropped whole too: no command has one, and what follows it would be read as something
// else.
class LineReader final : public CommandInput {
 public:
  static constexpr std::size_t MAX_LINE = 131071;

  enum class Read { LINE, TOO_LONG, HAS_NUL, END };

  // Reads fd; closes it on destruction when owns_fd is set. A dropped line is reported on
  // notices by read_command (when notices is not null).
  explicit LineReader(int fd, bool owns_fd = false, std::FILE* notices = nullptr);
  ~LineReader() override;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // A reader on the named regular file, or nullptr with *why saying what the path is instead.
  static std::unique_ptr<LineReader> open_file(const char* path, std::FILE* notices, const char** why);

  // The next line without its line end (valid until the next call); for a line too long,
  // its length in dropped_length. After END every call returns END.
  Read next_line(std::string_view& line, std::uint64_t& dropped_length);

  // For a file, whose reads never wait: true until the end has been returned.
  bool input_waiting() override { return !end_reported_; }
  // The next line split into tokens (views valid until the next call, NUL-terminated); a
  // line too long or with a NUL byte is reported and comes as a line without tokens. False at
  // end of input.
  bool read_command(std::vector<std::string_view>& tokens) override;

  // next_line returns without reading more: a whole line, or the end, is in the buffer.
  bool line_buffered() const;

  // A waker that ends the reader's waits (it then meets the end of the input).
  void set_waker(const ReadWaker* waker) { waker_ = waker; }

 private:
  bool fill();  // reads more bytes into the buffer; false when nothing more will come
  // Before a line: passes over the byte-order mark at the start, and the newline of a CR LF
  // whose carriage return ended the line before (either may wait for its bytes).
  void skip_marks();

  int fd_;
  const ReadWaker* waker_ = nullptr;
  bool owns_fd_;
  std::FILE* notices_;
  bool eof_ = false;
  bool end_reported_ = false;  // next_line has returned END
  bool at_start_ = true;       // no line read yet: a byte-order mark may come
  bool after_cr_ = false;      // the last line ended with a carriage return
  std::vector<char> buffer_;
  std::size_t begin_ = 0;    // first unread byte
  std::size_t end_ = 0;      // one past the last buffered byte
  std::size_t scanned_ = 0;  // bytes from begin_ on known to hold no line end
  std::vector<char> line_;   // copy of the current line, split in place
};

// Standard input (or any descriptor whose reads may wait): a reader thread blocks on the
// descriptor and queues each line as it is complete; the command loop and the search's poll
// take lines from the queue. A line dropped (too long, or with a NUL byte) is queued as a
// marker and reported by the thread that takes it. The queue holds a bounded number of bytes: when it is full the
// thread stops reading, and the writer waits as it would on a full pipe.
//
// At exit the thread is usually waiting in a read (the GUI keeps its end of the pipe open
// after quit). Where the system can end that wait (POSIX, WebAssembly), the queue's
// destructor ends it and joins the thread; elsewhere (Windows) the thread is left to the end
// of the process, and what it uses lives as long as it does.
//
// Without threads (the one-thread WebAssembly build) the lines are read when asked for, and
// input_waiting looks whether a whole line has come, letting the event loop run first now
// and then (let_input_in), so that a search sees stop, ponderhit, isready and quit.
class InputQueue final : public CommandInput {
 public:
  // Starts reading fd at once; the thread closes fd at its end when owns_fd is set.
  InputQueue(int fd, bool owns_fd, std::FILE* notices);
  ~InputQueue() override;
  InputQueue(const InputQueue&) = delete;
  InputQueue& operator=(const InputQueue&) = delete;

  // A line, a dropped line, or the end of input (until read) waits in the queue.
  bool input_waiting() override;
  // Waits for the next line and splits it into tokens; false at end of input.
  bool read_command(std::vector<std::string_view>& tokens) override;
  bool quit_waiting() override;
  bool wait_input(int ms) override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::FILE* notices_;
  bool end_reported_ = false;
  std::vector<char> line_;
};

}  // namespace quenfel::shell
