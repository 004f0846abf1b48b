#include "shell/linereader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenfel::shell::LineReader;

std::vector<std::string> tokens_of(LineReader& r, bool* ok = nullptr) {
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

TEST(LineReader, TokensAreNulTerminatedAndTextAfterNulIsIgnored) {
  Pipe p;
  static const char input[] = "fen 8/8 w\nisready\0 junk\nx\n";
  p.write_all(std::string(input, sizeof input - 1), true);
  LineReader r(p.fds[0]);
  std::vector<std::string_view> t;
  ASSERT_TRUE(r.read_command(t));
  ASSERT_EQ(t.size(), 3u);
  for (auto v : t) EXPECT_EQ(v.data()[v.size()], '\0');
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"isready"}));
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"x"}));
}

TEST(LineReader, BufferedLineCountsAsWaitingThoughThePipeIsEmpty) {
  Pipe p;
  ASSERT_EQ(::write(p.fds[1], "go infinite\nstop\n", 17), 17);
  LineReader r(p.fds[0]);
  EXPECT_TRUE(r.input_waiting());
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"go", "infinite"}));
  // "stop" now sits in the reader's buffer, not in the pipe.
  EXPECT_TRUE(r.input_waiting());
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"stop"}));
  EXPECT_FALSE(r.input_waiting());  // writer still open, nothing sent
  ASSERT_EQ(::write(p.fds[1], "quit\n", 5), 5);
  EXPECT_TRUE(r.input_waiting());
  p.close_writer();
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"quit"}));
  EXPECT_TRUE(r.input_waiting());  // the end of input is waiting to be read
  bool ok = true;
  tokens_of(r, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(r.input_waiting());
}

TEST(LineReader, OverlongLinesComeInPiecesOf131071Characters) {
  const std::size_t M = 131071;
  std::string data(2 * M + M / 2, 'a');
  data[M - 1] = ' ';  // the first piece ends in a separator, the second piece starts mid-token
  data += "\nisready\n";
  // exactly one piece's worth of characters and then a newline: one piece, then an empty rest
  data += std::string(M, 'b') + "\n" + "uci\n";
  Pipe p;
  p.write_all(data, true);
  LineReader r(p.fds[0]);
  std::string_view line;
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line.size(), M);
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line.size(), M);
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line.size(), M / 2);
  EXPECT_EQ(tokens_of(r), (std::vector<std::string>{"isready"}));
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line.size(), M);
  std::vector<std::string> t;
  do t = tokens_of(r); while (t.empty() && !r.at_end());
  EXPECT_EQ(t, (std::vector<std::string>{"uci"}));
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
  {
    auto r = LineReader::open_file(path);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->input_waiting());
    EXPECT_EQ(tokens_of(*r), (std::vector<std::string>{"isready"}));
    EXPECT_EQ(tokens_of(*r), (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(r->input_waiting());  // a regular file always polls readable
    bool ok = true;
    tokens_of(*r, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(r->input_waiting());
  }
  ::unlink(path);
  EXPECT_FALSE(LineReader::open_file("/nonexistent/quenfel/commands.txt"));
  auto dir = LineReader::open_file("/tmp");  // opens, but reading a directory fails
  if (dir) {
    bool ok = true;
    tokens_of(*dir, &ok);
    EXPECT_FALSE(ok);
  }
}

}  // namespace
