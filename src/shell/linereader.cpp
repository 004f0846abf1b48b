#include "shell/linereader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quenfel::shell {

namespace {
constexpr std::size_t INITIAL_BUFFER = std::size_t{1} << 16;
constexpr std::size_t MAX_BUFFER = LineReader::MAX_LINE + (std::size_t{1} << 16);
}  // namespace

void split_tokens(char* text, std::size_t length, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (i < length) {
    while (i < length && is_separator(text[i])) text[i++] = '\0';
    if (i == length) break;
    std::size_t start = i;
    while (i < length && !is_separator(text[i])) ++i;
    tokens.emplace_back(text + start, i - start);
  }
  text[length] = '\0';
}

LineReader::LineReader(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd), buffer_(INITIAL_BUFFER) {}

LineReader::~LineReader() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<LineReader> LineReader::open_file(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  return std::make_unique<LineReader>(fd, true);
}

bool LineReader::input_waiting() {
  if (begin_ < end_) return true;
  if (eof_) return !end_reported_;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  // Readable, hung up or broken: a read returns at once either way.
  return r > 0;
}

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, MAX_BUFFER));
  for (;;) {
    ssize_t r = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (r > 0) {
      end_ += static_cast<std::size_t>(r);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever started us: wait until it is readable.
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    eof_ = true;  // end of input, or an error that ends it (a directory, a closed descriptor)
    return false;
  }
}

bool LineReader::read_line(std::string_view& line) {
  std::size_t length = 0;
  std::size_t consumed = 0;
  for (;;) {
    std::size_t avail = end_ - begin_;
    std::size_t window = std::min(avail, MAX_LINE);
    const char* base = buffer_.data() + begin_;
    const void* nl = scanned_ < window ? std::memchr(base + scanned_, '\n', window - scanned_) : nullptr;
    if (nl != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      consumed = length + 1;
      break;
    }
    scanned_ = window;
    if (avail >= MAX_LINE) {  // an over-long line: hand over one piece
      length = consumed = MAX_LINE;
      break;
    }
    if (!fill()) {
      if (avail == 0) {
        end_reported_ = true;
        return false;
      }
      length = consumed = avail;  // the last line, without a newline
      break;
    }
  }
  const char* base = buffer_.data() + begin_;
  if (const void* nul = std::memchr(base, '\0', length)) length = static_cast<const char*>(nul) - base;
  line_.resize(length + 1);
  std::memcpy(line_.data(), base, length);
  line_[length] = '\0';
  begin_ += consumed;
  scanned_ = 0;
  if (begin_ == end_) begin_ = end_ = 0;
  line = std::string_view(line_.data(), length);
  return true;
}

bool LineReader::read_command(std::vector<std::string_view>& tokens) {
  std::string_view line;
  if (!read_line(line)) {
    tokens.clear();
    return false;
  }
  split_tokens(line_.data(), line.size(), tokens);
  return true;
}

}  // namespace quenfel::shell
