// Line input for the command loop and for the poll during a search: one reader per file
// descriptor, with its own buffer, so that a command that has arrived is never hidden in a
// library buffer that poll() knows nothing about.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "core/input.h"

namespace quenfel::shell {

// True for the characters that separate tokens: blank, tab, newline, vertical tab,
// form feed, carriage return.
constexpr bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits text into tokens in place: every separator (and the end) becomes a NUL, so each
// returned view is also a NUL-terminated string. text must hold length + 1 bytes.
void split_tokens(char* text, std::size_t length, std::vector<std::string_view>& tokens);

// Reads whole lines from a file descriptor. A line longer than MAX_LINE bytes is handed over
// in pieces of MAX_LINE bytes, each piece a line of its own; a line ends at its newline, and
// anything after a NUL byte in a line is not looked at. The last line of the input needs no
// newline. Memory stays bounded whatever the input holds.
class LineReader final : public CommandInput {
 public:
  static constexpr std::size_t MAX_LINE = 131071;

  // Reads fd; closes it on destruction when owns_fd is set.
  explicit LineReader(int fd, bool owns_fd = false);
  ~LineReader() override;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // A reader on the named file, or nullptr when it cannot be opened.
  static std::unique_ptr<LineReader> open_file(const char* path);

  // Bytes are buffered already, or a read would not block (data or end of input waits).
  // The end of input counts as waiting until a read has reported it, also when it was met
  // while the last line (one without a newline) was read; after that, false.
  bool input_waiting() override;
  // The next line split into tokens (views valid until the next call, NUL-terminated).
  // False at end of input.
  bool read_command(std::vector<std::string_view>& tokens) override;
  // The next line without its newline (valid until the next call); false at end of input.
  bool read_line(std::string_view& line);

  bool at_end() const { return eof_ && begin_ == end_; }

 private:
  bool fill();  // reads more bytes into the buffer; false when nothing more will come

  int fd_;
  bool owns_fd_;
  bool eof_ = false;
  bool end_reported_ = false;  // a read has returned false at the end of input
  std::vector<char> buffer_;
  std::size_t begin_ = 0;    // first unread byte
  std::size_t end_ = 0;      // one past the last buffered byte
  std::size_t scanned_ = 0;  // bytes from begin_ on known to hold no newline
  std::vector<char> line_;   // copy of the current line, split in place
};

}  // namespace quenfel::shell
