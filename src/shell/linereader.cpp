#include "shell/linereader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "shell/rawio.h"

namespace quenfel::shell {

namespace {
constexpr std::size_t INITIAL_BUFFER = std::size_t{1} << 16;
// Room for the longest line, its newline, and the next read.
constexpr std::size_t MAX_BUFFER = LineReader::MAX_LINE + 1 + (std::size_t{1} << 16);
// Bytes of lines the reader thread queues before it waits for the command loop.
constexpr std::size_t QUEUE_BYTES = std::size_t{1} << 20;

// The UTF-8 byte-order mark that some editors write at the start of a text.
constexpr char BYTE_ORDER_MARK[3] = {'\xEF', '\xBB', '\xBF'};

// The first line end in [p, p + n): a newline or a carriage return; nullptr when there is none.
const char* find_line_end(const char* p, std::size_t n) {
  const char* newline = static_cast<const char*>(std::memchr(p, '\n', n));
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', newline != nullptr ? newline - p : n));
  return cr != nullptr ? cr : newline;
}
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

void report_nul_line(std::FILE* out) {
  if (out == nullptr) return;
  std::fputs("info string input line with a NUL byte ignored\n", out);
  std::fflush(out);
}

void report_long_line(std::FILE* out, std::uint64_t length) {
  if (out == nullptr) return;
  std::fprintf(out, "info string input line of %llu characters ignored, a line holds at most %llu\n",
               static_cast<unsigned long long>(length), static_cast<unsigned long long>(LineReader::MAX_LINE));
  std::fflush(out);
}

// ---------------------------------------------------------------------------------------
// LineReader

LineReader::LineReader(int fd, bool owns_fd, std::FILE* notices)
    : fd_(fd), owns_fd_(owns_fd), notices_(notices), buffer_(INITIAL_BUFFER) {}

LineReader::~LineReader() {
  if (owns_fd_ && fd_ >= 0) close_descriptor(fd_);
}

std::unique_ptr<LineReader> LineReader::open_file(const char* path, std::FILE* notices, const char** why) {
  const int fd = open_regular_file(path, why);
  if (fd < 0) return nullptr;
  return std::make_unique<LineReader>(fd, true, notices);
}

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, MAX_BUFFER));
  const std::size_t got = read_some(fd_, buffer_.data() + end_, buffer_.size() - end_, waker_);
  if (got == 0) {
    eof_ = true;  // end of input, or an error that ends it (a directory, a closed descriptor)
    return false;
  }
  end_ += got;
  return true;
}

void LineReader::skip_marks() {
  if (at_start_) {
    for (;;) {
      const std::size_t k = std::min<std::size_t>(end_ - begin_, sizeof BYTE_ORDER_MARK);
      if (std::memcmp(buffer_.data() + begin_, BYTE_ORDER_MARK, k) != 0) break;
      if (k == sizeof BYTE_ORDER_MARK) {
        begin_ += k;
        break;
      }
      if (!fill()) break;
    }
    at_start_ = false;
  }
  if (after_cr_) {
    if (begin_ < end_ || fill()) {
      if (buffer_[begin_] == '\n') ++begin_;
    }
    after_cr_ = false;
  }
}

LineReader::Read LineReader::next_line(std::string_view& line, std::uint64_t& dropped_length) {
  if (end_reported_) return Read::END;
  skip_marks();
  std::size_t length = 0;
  std::size_t consumed = 0;
  for (;;) {
    const std::size_t avail = end_ - begin_;
    // A newline right after MAX_LINE bytes still ends a line that fits.
    const std::size_t window = std::min(avail, MAX_LINE + 1);
    const char* base = buffer_.data() + begin_;
    const char* nl = scanned_ < window ? find_line_end(base + scanned_, window - scanned_) : nullptr;
    if (nl != nullptr) {
      length = static_cast<std::size_t>(nl - base);
      consumed = length + 1;
      after_cr_ = *nl == '\r';
      break;
    }
    scanned_ = window;
    if (avail > MAX_LINE) {
      // Too long: count the rest of the line away, a buffer at a time.
      std::uint64_t count = 0;
      for (;;) {
        const char* from = buffer_.data() + begin_;
        const std::size_t n = end_ - begin_;
        if (const char* at = find_line_end(from, n)) {
          const std::size_t part = static_cast<std::size_t>(at - from);
          count += part;
          after_cr_ = *at == '\r';
          begin_ += part + 1;
          break;
        }
        count += n;
        begin_ = end_ = 0;
        if (!fill()) break;
      }
      scanned_ = 0;
      if (begin_ == end_) begin_ = end_ = 0;
      dropped_length = count;
      return Read::TOO_LONG;
    }
    if (!fill()) {
      if (avail == 0) {
        end_reported_ = true;
        return Read::END;
      }
      length = consumed = avail;  // the last line, without a newline
      break;
    }
  }
  const char* base = buffer_.data() + begin_;
  if (std::memchr(base, '\0', length) != nullptr) {
    begin_ += consumed;
    scanned_ = 0;
    if (begin_ == end_) begin_ = end_ = 0;
    return Read::HAS_NUL;
  }
  line_.resize(length + 1);
  std::memcpy(line_.data(), base, length);
  line_[length] = '\0';
  begin_ += consumed;
  scanned_ = 0;
  if (begin_ == end_) begin_ = end_ = 0;
  line = std::string_view(line_.data(), length);
  return Read::LINE;
}

bool LineReader::line_buffered() const {
  if (end_reported_ || eof_) return true;
  // A line too long is counted away up to its line end: that too is read without a wait.
  // The newline of a CR LF whose CR ended the last line is no line end of its own.
  const char* from = buffer_.data() + begin_;
  std::size_t n = end_ - begin_;
  if (after_cr_ && n > 0 && *from == '\n') ++from, --n;
  return find_line_end(from, n) != nullptr;
}

bool LineReader::read_command(std::vector<std::string_view>& tokens) {
  std::string_view line;
  std::uint64_t dropped = 0;
  switch (next_line(line, dropped)) {
    case Read::END:
      tokens.clear();
      return false;
    case Read::TOO_LONG:
      report_long_line(notices_, dropped);
      tokens.clear();
      return true;
    case Read::HAS_NUL:
      report_nul_line(notices_);
      tokens.clear();
      return true;
    case Read::LINE:
      break;
  }
  split_tokens(line_.data(), line.size(), tokens);
  return true;
}

// ---------------------------------------------------------------------------------------
// InputQueue

struct InputQueue::Shared {
  struct Entry {
    std::vector<char> text;  // the line and a NUL
    bool too_long = false;   // a dropped line of dropped_length bytes
    bool has_nul = false;    // a dropped line with a NUL byte
    std::uint64_t dropped_length = 0;
  };

  Shared(int fd, bool owns_fd) : fd(fd), reader(fd, owns_fd) { reader.set_waker(&waker); }

  int fd;

  ReadWaker waker;    // ends the reader thread's wait in a read, where the system can
  LineReader reader;  // the reader thread's (closes the descriptor when the last owner goes)
  std::mutex mutex;
  std::condition_variable arrived;  // a line or the end was queued
  std::condition_variable room;     // the queue has room again, or its owner has gone
  std::deque<Entry> queue;
  std::size_t queued_bytes = 0;
  bool ended = false;     // the end of input follows the queued lines
  bool closed = false;    // the InputQueue is gone: the thread stops
  bool finished = false;  // the thread has done its last step
  std::atomic<bool> waiting{false};  // the queue holds a line, or the end of input
  int quits = 0;                     // lines in the queue that are just "quit"
};

namespace {

// The line is the command quit alone (blanks around it allowed).
bool is_quit(const std::vector<char>& text) {
  std::size_t i = 0, n = text.empty() ? 0 : text.size() - 1;
  while (i < n && is_separator(text[i])) ++i;
  if (n - i < 4 || std::memcmp(text.data() + i, "quit", 4) != 0) return false;
  for (i += 4; i < n; ++i)
    if (!is_separator(text[i])) return false;
  return true;
}

}  // namespace

namespace {

void read_lines(const std::shared_ptr<InputQueue::Shared>& s) {
  std::string_view line;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(s->mutex);
      s->room.wait(lock, [&] { return s->closed || s->queued_bytes < QUEUE_BYTES; });
      if (s->closed) break;
    }
    InputQueue::Shared::Entry entry;
    const LineReader::Read r = s->reader.next_line(line, entry.dropped_length);
    if (r == LineReader::Read::LINE) {
      entry.text.reserve(line.size() + 1);
      entry.text.assign(line.begin(), line.end());
      entry.text.push_back('\0');
    }
    entry.too_long = r == LineReader::Read::TOO_LONG;
    entry.has_nul = r == LineReader::Read::HAS_NUL;
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->closed) break;
    if (r == LineReader::Read::END) {
      s->ended = true;
    } else {
      s->queued_bytes += entry.text.size() + 1;
      if (is_quit(entry.text)) ++s->quits;
      s->queue.push_back(std::move(entry));
    }
    s->waiting.store(true, std::memory_order_release);
    s->arrived.notify_one();
    if (s->ended) break;
  }
  std::lock_guard<std::mutex> lock(s->mutex);
  s->finished = true;
}

}  // namespace

InputQueue::InputQueue(int fd, bool owns_fd, std::FILE* notices)
    : shared_(std::make_shared<Shared>(fd, owns_fd)), notices_(notices) {
  if (!SYSTEM_THREADS) return;  // read when asked for
  try {
    thread_ = std::thread([s = shared_] { read_lines(s); });
  } catch (const std::system_error&) {
    // No thread to be had: the lines are read when asked for, and a search sees none.
  }
}

InputQueue::~InputQueue() {
  bool finished;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->closed = true;
    finished = shared_->finished;
  }
  shared_->room.notify_all();
  shared_->waker.wake();
  if (!thread_.joinable()) return;
  if (finished || shared_->waker.armed())
    thread_.join();
  else
    thread_.detach();  // waiting in a read: the thread keeps what it uses and ends with the process
}

bool InputQueue::quit_waiting() {
  if (end_reported_ || !thread_.joinable()) return false;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->quits > 0;
}

bool InputQueue::input_waiting() {
  if (end_reported_) return false;
  if (!SYSTEM_THREADS) {
    let_input_in();
    const LineReader& reader = shared_->reader;
    return reader.line_buffered() || !read_would_wait(shared_->fd);
  }
  return thread_.joinable() && shared_->waiting.load(std::memory_order_acquire);
}

bool InputQueue::wait_input(int ms) {
  using Clock = std::chrono::steady_clock;
  if (!end_reported_ && !SYSTEM_THREADS) {
    // No thread to wait on: the event loop runs until input comes or the time is up.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (input_waiting()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      wait_for_input(static_cast<int>(left));
    }
  }
  if (!end_reported_ && thread_.joinable()) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->arrived.wait_for(lock, std::chrono::milliseconds(ms),
                                     [&] { return !shared_->queue.empty() || shared_->ended; });
  }
  // The input has ended, or no thread reads it (a search sees none of it either).
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return false;
}

bool InputQueue::read_command(std::vector<std::string_view>& tokens) {
  tokens.clear();
  if (end_reported_) return false;
  if (!thread_.joinable()) {
    std::string_view line;
    std::uint64_t dropped = 0;
    switch (shared_->reader.next_line(line, dropped)) {
      case LineReader::Read::END:
        end_reported_ = true;
        return false;
      case LineReader::Read::TOO_LONG:
        report_long_line(notices_, dropped);
        return true;
      case LineReader::Read::HAS_NUL:
        report_nul_line(notices_);
        return true;
      case LineReader::Read::LINE:
        line_.assign(line.begin(), line.end());
        line_.push_back('\0');
        split_tokens(line_.data(), line_.size() - 1, tokens);
        return true;
    }
  }
  Shared::Entry entry;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->arrived.wait(lock, [&] { return !shared_->queue.empty() || shared_->ended; });
    if (shared_->queue.empty()) {
      end_reported_ = true;
      return false;
    }
    entry = std::move(shared_->queue.front());
    shared_->queue.pop_front();
    if (is_quit(entry.text)) --shared_->quits;
    shared_->queued_bytes -= entry.text.size() + 1;
    shared_->waiting.store(!shared_->queue.empty() || shared_->ended, std::memory_order_release);
  }
  shared_->room.notify_one();
  if (entry.too_long) {
    report_long_line(notices_, entry.dropped_length);
    return true;
  }
  if (entry.has_nul) {
    report_nul_line(notices_);
    return true;
  }
  line_.swap(entry.text);
  split_tokens(line_.data(), line_.size() - 1, tokens);
  return true;
}

}  // namespace quenfel::shell
