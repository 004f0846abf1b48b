#include "shell/linereader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace shell_linereader_test {

using quenfel::shell::InputQueue;
using quenfel::shell::LineReader;

std::vector<std::string> tokens_of(quenfel::CommandInput& r, bool* ok = nullptr) {
  std::vector<std::string_view> views;
  bool got = r.read_command(views);
  if (ok) *ok = got;
  return {views.begin(), views.end()};
}

// A pipe whose write end is fed by a thread, so writes larger than the pipe buffer work.
struct Pipe {
  int fds[2];
  std::thread writer;
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  void write_all(std::string data, bool close_after) {
    writer = std::thread([this, data = std::move(data), close_after] {
      std::size_t done = 0;
      while (done < data.size()) {
        ssize_t w = ::write(fds[1], data.data() + done, data.size() - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
      }
      if (close_after) close_writer();
    });
  }
  void close_writer() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  ~Pipe() {
    if (writer.joinable()) writer.join();
    close_writer();
    ::close(fds[0]);
  }
};

TEST(LineReader, SeparatorsSplitTokensAndBlankLinesGiveNone) {
  Pipe p;
  p.write_all(std::string("  go\tdepth   5 \r\n\n \t \v\f\r\nposition\vstartpos\fmoves\te2e4\n"
                          "last line without newline"),
              true);
  LineReader r(p.fds[0]);
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"go", "depth", "5"}));
  EXPECT_TRUE(tokens_of(r).empty());
  EXPECT_TRUE(tokens_of(r).empty());
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"position", "startpos", "moves", "e2e4"}));
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"last", "line", "without", "newline"}));
  bool ok = true;
  EXPECT_TRUE(tokens_of(r, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(r.input_waiting());
  tokens_of(r, &ok);
  EXPECT_FALSE(ok);  // the end stays the end
}

TEST(LineReader, TokensAreNulTerminatedAndALineWithANulIsDropped) {
  Pipe p;
  static const char input[] = "fen 8/8 w\nisready\0 junk\n\0isready\nx\n";
  p.write_all(std::string(input, sizeof input - 1), true);
  std::FILE* notices = std::tmpfile();
  LineReader r(p.fds[0], false, notices);
  std::vector<std::string_view> t;
  ASSERT_TRUE(r.read_command(t));
  ASSERT_EQ(t.size(), 3u);
  for (auto v : t) EXPECT_EQ(v.data()[v.size()], '\0');
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{}));
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{}));
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"x"}));
  std::rewind(notices);
  char text[256] = {};
  EXPECT_GT(std::fread(text, 1, sizeof text - 1, notices), 0u);
  EXPECT_STREQ(text, "info string input line with a NUL byte ignored\n"
                     "info string input line with a NUL byte ignored\n");
  std::fclose(notices);
}

// Waits (a bounded time) until the queue says input waits.
bool becomes_waiting(InputQueue& q) {
  for (int i = 0; i < 5000 && !q.input_waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return q.input_waiting();
}

TEST(InputQueue, QueuedLinesAndTheEndAreWaitingUntilRead) {
  Pipe p;
  ASSERT_EQ(::write(p.fds[1], "go infinite\nstop\n", 17), 17);
  InputQueue q(p.fds[0], false, nullptr);
  EXPECT_TRUE(becomes_waiting(q));
  EXPECT_EQ(tokens_of(q), (std::vector<std::string>{"go", "infinite"}));
  EXPECT_TRUE(becomes_waiting(q));
  EXPECT_EQ(tokens_of(q), (std::vector<std::string>{"stop"}));
  EXPECT_FALSE(q.input_waiting());  // writer still open, nothing sent
  EXPECT_FALSE(q.quit_waiting());
  ASSERT_EQ(::write(p.fds[1], "quit now\n quit \n(", 17), 17);
  EXPECT_TRUE(becomes_waiting(q));
  p.close_writer();
  for (int i = 0; i < 5000 && !q.quit_waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(q.quit_waiting()) << "a quit line is seen among the queued lines";
  EXPECT_EQ(tokens_of(q), (std::vector<std::string>{"quit", "now"}));
  EXPECT_TRUE(q.quit_waiting());
  EXPECT_EQ(tokens_of(q), (std::vector<std::string>{"quit"}));
  EXPECT_FALSE(q.quit_waiting()) << "quit now is no quit, and the quit has been read";
  EXPECT_EQ(tokens_of(q), (std::vector<std::string>{"("}));  // the last line needs no newline
  EXPECT_TRUE(becomes_waiting(q));  // the end of input waits to be read
  bool ok = true;
  tokens_of(q, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(q.input_waiting());
  tokens_of(q, &ok);
  EXPECT_FALSE(ok);  // the end stays the end
}

// Nobody reads: the queue fills to its bound and the writer then waits, as on a full pipe.
TEST(InputQueue, HoldsABoundedAmountOfInput) {
  const std::string line = std::string(999, 'x') + "\n";
  const std::size_t count = 16384;  // 16 MB
  Pipe p;
  std::atomic<std::size_t> written{0};
  std::thread writer([&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (::write(p.fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
      written.store((i + 1) * line.size());
    }
    p.close_writer();
  });
  {
    InputQueue q(p.fds[0], false, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(written.load(), std::size_t{4} << 20);
    std::size_t lines = 0;
    bool ok = true;
    for (;;) {
      auto t = tokens_of(q, &ok);
      if (!ok) break;
      ASSERT_EQ(t.size(), 1u);
      ASSERT_EQ(t[0].size(), 999u);
      ++lines;
    }
    EXPECT_EQ(lines, count);
  }
  writer.join();
}

// A line of more than 131071 characters is dropped whole, wherever it is cut; the lines
// around it are read as they are.
TEST(LineReader, LinesLongerThan131071CharactersAreDroppedWhole) {
  const std::size_t M = LineReader::MAX_LINE;
  std::string spaced;  // tokens of 5 characters: a separator falls on every cut a reader could make
  while (spaced.size() < 3 * M) spaced += " e2e4";
  struct Case { std::string text; const char* end; };  // a line and its line end
  const Case lines[] = {
      {std::string(M, 'a'), "\n"},      // fits exactly
      {std::string(M + 1, 'b'), "\n"},  // one too many
      {"isready", "\n"},
      {spaced, "\n"},
      {std::string(M, 'c'), "\r\n"},    // fits: the line end is no part of the line
      {std::string(M + 1, 'c'), "\r"},  // a carriage return alone ends a line too long
      {std::string(5 * M, 'd'), "\r\n"},
      {"uci", "\r"},
      {std::string(M + 7, 'e'), ""},  // the last line, without a line end
  };
  std::string data;
  for (const auto& l : lines) data += l.text + l.end;
  Pipe p;
  p.write_all(data, true);
  LineReader r(p.fds[0]);
  std::string_view line;
  std::uint64_t dropped = 0;
  for (const auto& [l, end] : lines) {
    const bool fits = l.size() <= M;
    ASSERT_EQ(r.next_line(line, dropped), fits ? LineReader::Read::LINE : LineReader::Read::TOO_LONG) << l.size();
    if (fits)
      EXPECT_EQ(line, l);
    else
      EXPECT_EQ(dropped, l.size());
  }
  EXPECT_EQ(r.next_line(line, dropped), LineReader::Read::END);
}

// A line ends at LF, CR LF or a lone CR, also when the CR and its LF come in different reads;
// a byte-order mark before the first line is passed over, also when it comes in pieces, and
// only there. The writer pauses between the pieces, so that the reader meets each on its own.
TEST(LineReader, EveryLineEndAndAByteOrderMark) {
  struct Case { std::vector<std::string> pieces; std::vector<std::vector<std::string>> lines; };
  const Case cases[] = {
      {{"uci\risready\r"}, {{"uci"}, {"isready"}}},
      {{"uci\r", "\nisready\r", "\n"}, {{"uci"}, {"isready"}}},
      {{"a\r\n\nb\r\rc\n\rd"}, {{"a"}, {}, {"b"}, {}, {"c"}, {}, {"d"}}},
      {{"\xEF\xBB\xBFisready\n\xEF\xBB\xBFuci\n"}, {{"isready"}, {"\xEF\xBB\xBFuci"}}},
      {{"\xEF", "\xBB", "\xBFgo depth 1\r\n"}, {{"go", "depth", "1"}}},
      {{"\xEF\xBB"}, {{"\xEF\xBB"}}},  // the start of a mark, and the end: a line of its own
      {{"\xEF\xBBisready\n"}, {{"\xEF\xBBisready"}}},
  };
  for (const Case& c : cases) {
    Pipe p;
    p.writer = std::thread([&] {
      for (const std::string& piece : c.pieces) {
        EXPECT_EQ(::write(p.fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      p.close_writer();
    });
    LineReader r(p.fds[0]);
    std::vector<std::vector<std::string>> lines;
    bool ok = true;
    for (auto t = tokens_of(r, &ok); ok; t = tokens_of(r, &ok)) lines.push_back(t);
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.pieces);
  }
}

// Both readers report a dropped line once, where it is taken, and hand it on as a line
// without tokens: a file's reader and the queue on a pipe.
TEST(LineReader, DroppedLinesAreReportedOnceByTheirReader) {
  const std::string data = "isready\n" + std::string(200000, 'x') + "\nuci\n";
  char path[] = "/tmp/quenfel_longline_XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fd);
  for (bool queued : {false, true}) {
    std::FILE* notices = std::tmpfile();
    ASSERT_NE(notices, nullptr);
    Pipe p;
    std::unique_ptr<quenfel::CommandInput> input;
    if (queued) {
      p.write_all(data, true);
      input = std::make_unique<InputQueue>(p.fds[0], false, notices);
    } else {
      const char* why = nullptr;
      input = LineReader::open_file(path, notices, &why);
    }
    ASSERT_TRUE(input);
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string_view> t;
    while (input->read_command(t)) seen.emplace_back(t.begin(), t.end());
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"isready"}, {}, {"uci"}})) << queued;
    input.reset();
    std::rewind(notices);
    char text[256] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, notices);
    EXPECT_EQ(n, std::strlen(text));
    EXPECT_STREQ(text, "info string input line of 200000 characters ignored, a line holds at most 131071\n") << queued;
    std::fclose(notices);
  }
  ::unlink(path);
}

TEST(LineReader, ManyTokensAndLongTokens) {
  // One line just short of a piece: tens of thousands of tokens, and one of 40000 characters.
  std::string data;
  for (int i = 0; i < 30000; ++i) data += "ab ";
  data += std::string(40000, 'z') + "\n";
  ASSERT_LT(data.size(), 131071u);
  Pipe p;
  p.write_all(data, true);
  LineReader r(p.fds[0]);
  auto t = tokens_of(r);
  ASSERT_EQ(t.size(), 30001u);
  EXPECT_EQ(t[29999], "ab");
  EXPECT_EQ(t.back().size(), 40000u);
}

TEST(LineReader, RegularFilesAndFilesThatCannotBeRead) {
  char path[] = "/tmp/quenfel_linereader_XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "isready\nquit\n", 13), 13);
  ::close(fd);
  const char* why = nullptr;
  {
    auto r = LineReader::open_file(path, nullptr, &why);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->input_waiting());
    EXPECT_EQ(tokens_of(*r), (std::vector<std::string>{"isready"}));
    EXPECT_EQ(tokens_of(*r), (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(r->input_waiting());  // a file's read never waits
    bool ok = true;
    tokens_of(*r, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(r->input_waiting());
  }
  ::unlink(path);
  // Only a regular file is read; a pipe is not even opened for long (that would wait for a
  // writer).
  char fifo[] = "/tmp/quenfel_fifo_XXXXXX";
  ASSERT_GE(::mkstemp(fifo), 0);
  ::unlink(fifo);
  ASSERT_EQ(::mkfifo(fifo, 0600), 0);
  const struct { const char* path; const char* why; } refused[] = {
      {"/nonexistent/quenfel/commands.txt", "no such file"},
      {"/tmp", "it is a directory"},
      {"/dev/zero", "it is not a regular file"},
      {fifo, "it is not a regular file"},
  };
  for (const auto& c : refused) {
    why = nullptr;
    EXPECT_FALSE(LineReader::open_file(c.path, nullptr, &why)) << c.path;
    EXPECT_STREQ(why, c.why) << c.path;
  }
  ::unlink(fifo);
}

}  // namespace shell_linereader_test
