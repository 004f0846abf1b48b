// The command loop seen from outside: exact banner and option lines, silence on what it does
// not understand, option clamping, tokenising, command files and the end of input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

#include <string>
#include <vector>

#include "common/uci_answer.h"
#include "engine_process.h"

namespace uci_protocol_test {

using uci_test::EngineProcess;
using uci_test::TempFile;
using Lines = std::vector<std::string>;

// quenfel32's answer to uci with these values in force.
Lines banner(const std::string& hash, const std::string& threads, const std::string& multipv,
             const std::string& ponder, const std::string& chess960 = "false", const std::string& overhead = "0") {
  using quenfel::testing::with_default;
  Lines lines = quenfel::testing::uci_answer("quenfel32");
  lines = with_default(lines, "Hash", hash);
  lines = with_default(lines, "Threads", threads);
  lines = with_default(lines, "MultiPV", multipv);
  lines = with_default(lines, "Ponder", ponder);
  lines = with_default(lines, "UCI_Chess960", chess960);
  return with_default(lines, "Move Overhead", overhead);
}

// Generous: a setoption before it may have cleared a table of 800 MB, which takes seconds
// under the sanitizers.
Lines uci(EngineProcess& e) {
  e.send("uci");
  return e.read_until("uciok", 60000);
}

TEST(Protocol, UciBannerIsExact) {
  EngineProcess e;
  EXPECT_EQ(uci(e), banner("16", "1", "1", "true"));
  e.send("isready");
  EXPECT_EQ(e.read_line(), "readyok");
  e.send("quit");
  int status = -1;
  ASSERT_TRUE(e.wait_exit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(e.error_output(), "");
}

TEST(Protocol, WrongTokenCountsAndUnknownCommandsAreSilent) {
  EngineProcess e;
  for (const char* line : {"uci now", "isready now", "Uci", "UCI", "hello", "go", "position",
                           "position nonsense", "stop now", "ponderhit now", "quit now", "speed 3", "setoption",
                           "setoption name Hash 64 value", "setoption Name Hash value 64",
                           "setoption name Hash Value 64", "setoption name Bogus value 3", "setoption name value 64",
                           "setoption name Clear Hash Now", "setoption name clear hash", "setoption name Move value 9",
                           "setoption name Overhead value 9"}) {
    e.send(line);
  }
  EXPECT_EQ(e.sync(), Lines{});
  EXPECT_EQ(uci(e), banner("16", "1", "1", "true"));  // no option changed, still running
  EXPECT_EQ(e.error_output(), "");
}

// Option names and check values are matched without regard to case; a spin value that is not
// a whole number, or a check value that is neither true nor false, leaves the option as it
// was and says so; a whole number out of range is clamped.
TEST(Protocol, SetOptionClampsAndStores) {
  struct Case { const char* line; Lines notes; Lines expected; };
  // Each case starts from the values the previous ones left.
  const Case cases[] = {
      {"setoption name Hash value 8", {}, banner("16", "1", "1", "true")},
      {"setoption name Hash value 1000", {}, banner("512", "1", "1", "true")},
      {"setoption name Hash value 64", {}, banner("64", "1", "1", "true")},
      {"setoption name hash value 32", {}, banner("32", "1", "1", "true")},
      {"setoption name HASH value +48", {}, banner("48", "1", "1", "true")},
      {"setoption name Hash value abc", {"info string Hash needs a whole number, not 'abc': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value 0x40", {"info string Hash needs a whole number, not '0x40': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value 1e3", {"info string Hash needs a whole number, not '1e3': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value 40.9", {"info string Hash needs a whole number, not '40.9': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value 64 now", {"info string Hash needs a whole number, not '64 now': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value", {"info string Hash needs a whole number, not '': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash", {"info string Hash needs a whole number, not '': it stays 48"},
       banner("48", "1", "1", "true")},
      {"setoption name Hash value 99999999999999", {}, banner("512", "1", "1", "true")},
      {"setoption name Hash value 16", {}, banner("16", "1", "1", "true")},
      {"setoption name Threads value 0", {}, banner("16", "1", "1", "true")},
      {"setoption name Threads value 9", {}, banner("16", "4", "1", "true")},
      {"setoption name Threads value 2", {}, banner("16", "2", "1", "true")},
      {"setoption name Threads value 3x", {"info string Threads needs a whole number, not '3x': it stays 2"},
       banner("16", "2", "1", "true")},
      {"setoption name Threads value 2 3", {"info string Threads needs a whole number, not '2 3': it stays 2"},
       banner("16", "2", "1", "true")},
      {"setoption name MultiPV value 20", {}, banner("16", "2", "8", "true")},
      {"setoption name MultiPV value -4", {}, banner("16", "2", "1", "true")},
      {"setoption name MultiPv value 3", {}, banner("16", "2", "3", "true")},  // as Scid sends it
      {"setoption name Ponder value no", {"info string Ponder needs true or false, not 'no': it stays true"},
       banner("16", "2", "3", "true")},
      {"setoption name Ponder value false", {}, banner("16", "2", "3", "false")},
      {"setoption name Ponder value TRUE", {}, banner("16", "2", "3", "true")},
      {"setoption name ponder value False", {}, banner("16", "2", "3", "false")},
      {"setoption name UCI_Chess960 value true", {}, banner("16", "2", "3", "false", "true")},
      {"setoption name UCI_Chess960 value 1",
       {"info string UCI_Chess960 needs true or false, not '1': it stays true"},
       banner("16", "2", "3", "false", "true")},
      {"setoption name uci_chess960 value FALSE", {}, banner("16", "2", "3", "false", "false")},
      // A name of two words, blanks between them as they come.
      {"setoption name Move Overhead value 100", {}, banner("16", "2", "3", "false", "false", "100")},
      {"setoption name Move Overhead value 9999", {}, banner("16", "2", "3", "false", "false", "5000")},
      {"setoption name Move Overhead value -20", {}, banner("16", "2", "3", "false", "false", "0")},
      {"setoption  name \tMove   Overhead value  250", {}, banner("16", "2", "3", "false", "false", "250")},
      {"setoption name move overhead value 3e2",
       {"info string Move Overhead needs a whole number, not '3e2': it stays 250"},
       banner("16", "2", "3", "false", "false", "250")},
      {"setoption name Move Overhead value 30 ms",
       {"info string Move Overhead needs a whole number, not '30 ms': it stays 250"},
       banner("16", "2", "3", "false", "false", "250")},
      // A button: nothing to show, every option stays.
      {"setoption name Clear Hash", {}, banner("16", "2", "3", "false", "false", "250")},
  };
  EngineProcess e;
  for (const Case& c : cases) {
    e.send(c.line);
    // A table of 512 MB is cleared before the answer: under ThreadSanitizer on a busy machine
    // that takes longer than a sync's usual wait.
    EXPECT_EQ(e.sync(60000), c.notes) << c.line;
    EXPECT_EQ(uci(e), c.expected) << c.line;
  }
}

TEST(Protocol, BlanksTabsAndLineEndsSeparateTokens) {
  EngineProcess e;
  e.send("  \t isready \t  ");
  EXPECT_EQ(e.read_line(), "readyok");
  e.send_raw("isready\r\n");
  EXPECT_EQ(e.read_line(), "readyok");
  e.send_raw("\v\fisready\f\r\n");
  EXPECT_EQ(e.read_line(), "readyok");
  e.send("   setoption \t name  Hash\tvalue    32   ");
  e.send("\t\t");
  e.send("");
  EXPECT_EQ(uci(e), banner("32", "1", "1", "true"));
}

std::string dropped(std::size_t length) {
  return "info string input line of " + std::to_string(length) + " characters ignored, a line holds at most 131071";
}

TEST(Protocol, HugeLinesAndTokenCountsAreSurvived) {
  EngineProcess e;
  e.send(std::string(3 << 20, 'x'));
  std::string many = "setoption";
  for (int i = 0; i < 200000; ++i) many += " name";
  e.send(many);
  e.send("isready " + std::string(1 << 16, 'y'));
  EXPECT_EQ(e.sync(30000), (Lines{dropped(3 << 20), dropped(many.size())}));
  EXPECT_EQ(uci(e), banner("16", "1", "1", "true"));
}

// A line of more than 131071 characters is dropped whole with one line that says so, and
// the engine keeps its state: here a position with the one legal move a1b2. The move lists
// are legal to their end; in the second the 131072nd character is a blank, so a reader
// that cut the line there would find a whole position command in front of the cut.
TEST(Protocol, LinesLongerThan131071CharactersAreDroppedWhole) {
  const std::string shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  auto moves = [&](std::string line, std::size_t length) {
    for (std::size_t i = 0; line.size() < length; ++i) line += shuffle[i % 4];
    return line;
  };
  const std::string long_line = moves("position startpos moves", 131073);
  const std::string cut_on_blank = moves("position startpos moves   ", 131081);
  ASSERT_EQ(long_line.size(), 131073u);
  ASSERT_EQ(cut_on_blank[131071], ' ');
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    e.send("position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    for (const std::string& line : {long_line, cut_on_blank}) {
      e.send(line);
      e.send("go depth 1");
      Lines said;  // the info strings and the best move; the search's own line may come between
      for (const auto& l : e.read_until("bestmove"))
        if (l.rfind("info string", 0) == 0 || l.rfind("bestmove", 0) == 0) said.push_back(l);
      EXPECT_EQ(said, (Lines{dropped(line.size()), "bestmove a1b2"})) << program;
    }
    // The longest line that is read, and one character more.
    e.send("isready" + std::string(131071 - 7, ' '));
    e.send("isready" + std::string(131072 - 7, ' '));
    EXPECT_EQ(e.read_line(), "readyok") << program;
    EXPECT_EQ(e.sync(), Lines{dropped(131072)}) << program;
    EXPECT_EQ(e.error_output(), "") << program;
  }
}

TEST(Protocol, EndOfInputEndsTheProgram) {
  EngineProcess e;
  e.send("isready");
  EXPECT_EQ(e.read_line(), "readyok");
  e.send_raw("isready");  // a last line without its newline still counts
  e.close_stdin();
  EXPECT_EQ(e.read_line(), "readyok");
  int status = -1;
  ASSERT_TRUE(e.wait_exit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(e.read_line(1000), std::nullopt);
}

TEST(Protocol, RegularFileAsStandardInput) {
  TempFile commands("uci\nisready\nsetoption name Threads value 3\nuci\n");
  EngineProcess e(commands.path());
  EXPECT_EQ(e.read_until("uciok"), banner("16", "1", "1", "true"));
  EXPECT_EQ(e.read_line(), "readyok");
  EXPECT_EQ(e.read_until("uciok"), banner("16", "3", "1", "true"));
  int status = -1;
  ASSERT_TRUE(e.wait_exit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CommandFile, QuitEndsOnlyTheFileAndFilesNest) {
  TempFile inner("isready\nsetoption name Threads value 2\nquit\nsetoption name Threads value 4\nisready\n");
  TempFile outer("isready\nfile " + inner.path() + "\nisready\nsetoption name MultiPV value 5\n");
  EngineProcess e;
  e.send("file " + outer.path());
  // outer's first line, inner's first line, outer's third line; inner's last two never run
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.read_line(), "readyok") << i;
  EXPECT_EQ(e.sync(), Lines{});
  EXPECT_EQ(uci(e), banner("16", "2", "5", "true"));
}

// Files nest 16 deep; a file command that cannot run (nested deeper, no path, a path that is
// no regular file) says why, and the engine goes on.
TEST(CommandFile, NestingIsBoundedAndOnlyRegularFilesRun) {
  TempFile self("isready\n");
  {  // a file that runs itself: 16 levels answer, the 17th file command is refused
    std::ofstream out(self.path(), std::ios::trunc);
    out << "isready\nfile " << self.path() << "\n";
  }
  EngineProcess e;
  e.send("file " + self.path());
  Lines expected(16, "readyok");
  expected.push_back("info string file " + self.path() + " not run: command files nest at most 16 deep");
  Lines got;
  for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(e.read_line().value_or("<nothing>"));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(e.sync(), Lines{});
  const struct { const char* line; const char* note; } refused[] = {
      {"file", "info string file needs the path of a command file"},
      {"file a b", "info string file takes one path, without blanks"},
      {"file /nonexistent/quenfel/commands.txt", "info string file /nonexistent/quenfel/commands.txt not run: no such file"},
      {"file /tmp", "info string file /tmp not run: it is a directory"},
      {"file /dev/zero", "info string file /dev/zero not run: it is not a regular file"},
      {"file /dev/stdin", "info string file /dev/stdin not run: it is not a regular file"},
  };
  for (const auto& c : refused) {
    e.send(c.line);
    EXPECT_EQ(e.sync(), Lines{c.note}) << c.line;
  }
  EXPECT_EQ(uci(e), banner("16", "1", "1", "true"));
  e.send("quit");
  EXPECT_TRUE(e.wait_exit(5000));
}

}  // namespace uci_protocol_test
