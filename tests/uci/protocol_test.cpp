// The command loop seen from outside: exact banner and option lines, a note for each line it
// cannot use, option clamping, tokenising, command files and the end of input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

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

// A line that is no command, or a command that cannot be read, changes nothing and is named
// in one note (a word quoted at most 64 characters long); debug and register, commands of
// the protocol with nothing to do here, pass in silence.
TEST(Protocol, LinesThatAreNoCommandAreNamedAndChangeNothing) {
  struct Case { std::string line; std::string note; const char* only = nullptr; };  // only: one program
  const std::string no_words = " ignored: it takes no words after it";
  const std::string setoption = "info string setoption ignored: it needs the word name and an option's name after it";
  const Case cases[] = {
      {"hello", "info string unknown command: hello"},
      {"hello world", "info string unknown command: hello"},
      {"Uci", "info string unknown command: Uci"},
      {"UCI", "info string unknown command: UCI"},
      {std::string(100, 'x'), "info string unknown command: " + std::string(64, 'x')},
      {"speed", "info string unknown command: speed", "quenfel32"},
      {"speed 3", "info string unknown command: speed", "quenfel32"},
      {"speed", "info string speed needs a depth from 0 to 30", "quenfel64"},
      {"speed 2 3", "info string speed needs a depth from 0 to 30", "quenfel64"},
      {"speed x", "info string speed needs a depth from 0 to 30", "quenfel64"},
      {"uci now", "info string uci" + no_words},
      {"isready now", "info string isready" + no_words},
      {"ucinewgame now", "info string ucinewgame" + no_words},
      {"stop now", "info string stop" + no_words},
      {"ponderhit now", "info string ponderhit" + no_words},
      {"quit now", "info string quit" + no_words},
      {"go", "info string go ignored: it needs a limit, infinite or ponder"},
      {"position", "info string position ignored: it needs startpos or fen"},
      {"position nonsense", "info string position ignored: nonsense is neither startpos nor fen"},
      {"position startpos e2e4", "info string position ignored: the word moves must come before e2e4"},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 e2e4",
       "info string position ignored: the word moves must come before e2e4"},
      {"setoption", setoption},
      {"setoption Name Hash value 64", setoption},
      {"setoption name value 64", setoption},
      {"setoption name", setoption},
      {"setoption name Hash 64 value", "info string no option named Hash 64"},
      {"setoption name Hash Value 64", "info string no option named Hash Value 64"},
      {"setoption name Foo value 1", "info string no option named Foo"},
      {"setoption name Clear Hash Now", "info string no option named Clear Hash Now"},
      {"setoption name Move value 9", "info string no option named Move"},
      {"setoption name Overhead value 9", "info string no option named Overhead"},
      {"setoption name MultiPV value 3", "info string no option named MultiPV", "quenfel64"},
      {"setoption name MultiPv value 3", "info string no option named MultiPv", "quenfel64"},
      {"setoption name clear hash", ""},
      {"debug on", ""},
      {"register later", ""},
  };
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    e.send("position startpos moves e2e4");
    const Lines before = uci(e);
    for (const Case& c : cases) {
      if (c.only != nullptr && c.only != std::string(program)) continue;
      e.send(c.line);
      EXPECT_EQ(e.sync(), c.note.empty() ? Lines{} : Lines{c.note}) << program << " " << c.line;
    }
    EXPECT_EQ(uci(e), before) << program << ": no option changed, and it still runs";
    e.send("go perft 2");
    const Lines count = e.read_until("Nodes searched");
    EXPECT_EQ(count.empty() ? "" : count.back(), "Nodes searched: 600") << program << ": the position after e2e4 stays";
    EXPECT_EQ(e.error_output(), "") << program;
  }
}

// Option names and check values are matched without regard to case; a spin value that is not
// a whole number, or a check value that is neither true nor false, leaves the option as it
// was and says so; a whole number out of range is clamped, with a note naming the value set.
TEST(Protocol, SetOptionClampsAndStores) {
  struct Case { const char* line; Lines notes; Lines expected; };
  // Each case starts from the values the previous ones left.
  const Case cases[] = {
      {"setoption name Hash value 8", {"info string Hash takes 16 to 512, not 8: it is set to 16"},
       banner("16", "1", "1", "true")},
      {"setoption name Hash value 1000", {"info string Hash takes 16 to 512, not 1000: it is set to 512"},
       banner("512", "1", "1", "true")},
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
      {"setoption name Hash value 99999999999999",
       {"info string Hash takes 16 to 512, not 99999999999999: it is set to 512"}, banner("512", "1", "1", "true")},
      {"setoption name Hash value 16", {}, banner("16", "1", "1", "true")},
      {"setoption name Threads value 0", {"info string Threads takes 1 to 4, not 0: it is set to 1"},
       banner("16", "1", "1", "true")},
      {"setoption name Threads value 9", {"info string Threads takes 1 to 4, not 9: it is set to 4"},
       banner("16", "4", "1", "true")},
      {"setoption name Threads value 2", {}, banner("16", "2", "1", "true")},
      {"setoption name Threads value 3x", {"info string Threads needs a whole number, not '3x': it stays 2"},
       banner("16", "2", "1", "true")},
      {"setoption name Threads value 2 3", {"info string Threads needs a whole number, not '2 3': it stays 2"},
       banner("16", "2", "1", "true")},
      {"setoption name MultiPV value 20", {"info string MultiPV takes 1 to 8, not 20: it is set to 8"},
       banner("16", "2", "8", "true")},
      {"setoption name MultiPV value -4", {"info string MultiPV takes 1 to 8, not -4: it is set to 1"},
       banner("16", "2", "1", "true")},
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
      {"setoption name Move Overhead value 9999",
       {"info string Move Overhead takes 0 to 5000, not 9999: it is set to 5000"},
       banner("16", "2", "3", "false", "false", "5000")},
      {"setoption name Move Overhead value -20", {"info string Move Overhead takes 0 to 5000, not -20: it is set to 0"},
       banner("16", "2", "3", "false", "false", "0")},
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

// A line ends at LF, CR LF or a lone CR, a CR LF split between two writes included; a UTF-8
// byte-order mark before the first line of the input, or of a command file, is passed over.
// Both programs, on a pipe and on a regular file as standard input.
TEST(Protocol, EveryLineEndAndAByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  TempFile commands(bom + "isready\r\nposition startpos moves e2e4\rgo perft 1\r");
  TempFile input(bom + "isready\rgo perft 1\r\nquit\r");
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    e.send_raw(bom + "uci\risready\r");
    const Lines banner_lines = e.read_until("uciok");
    ASSERT_FALSE(banner_lines.empty()) << program;
    EXPECT_EQ(banner_lines.front(), std::string("id name ") + program);
    EXPECT_EQ(e.read_line(), "readyok") << program;
    e.send_raw("isready\r");
    EXPECT_EQ(e.read_line(), "readyok") << program;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the LF of the CR LF on its own
    e.send_raw("\nisready\r\n" + bom + "isready\n");
    EXPECT_EQ(e.read_line(), "readyok") << program;
    EXPECT_EQ(e.sync(), Lines{"info string unknown command: " + bom + "isready"}) << program << ": a mark only at the start";
    e.send("file " + commands.path());
    EXPECT_EQ(e.read_line(), "readyok") << program;
    const Lines count = e.read_until("Nodes searched");
    EXPECT_EQ(count.empty() ? "" : count.back(), "Nodes searched: 20") << program;
    EXPECT_EQ(e.sync(), (Lines{""})) << program;  // the blank line after the total

    EngineProcess from_file(input.path(), program);
    EXPECT_EQ(from_file.read_line(), "readyok") << program;
    const Lines counted = from_file.read_until("Nodes searched");
    EXPECT_EQ(counted.empty() ? "" : counted.back(), "Nodes searched: 20") << program;
    int status = -1;
    ASSERT_TRUE(from_file.wait_exit(5000, &status)) << program;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
  }
}

// Started with standard input closed, a program reads the end of its input at once and ends
// with status 0, with output and error closed too; nothing of its own takes their place.
TEST(Protocol, ClosedStandardStreamsEndTheProgram) {
  for (const char* program : {"quenfel32", "quenfel64"}) {
    for (const char* closed : {"<&-", "<&- >&-", "<&- 2>&-", "<&- >&- 2>&-"}) {
      const std::string command = "(timeout 30 " + uci_test::engine_path(program) + " " + closed + ") 2>&1; echo status $?";
      std::FILE* p = ::popen(command.c_str(), "r");
      ASSERT_NE(p, nullptr);
      std::string said;
      char buf[256];
      while (std::fgets(buf, sizeof buf, p) != nullptr) said += buf;
      ::pclose(p);
      EXPECT_EQ(said, "status 0\n") << command;
    }
  }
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
  EXPECT_EQ(e.sync(30000), (Lines{dropped(3 << 20), dropped(many.size()), "info string isready ignored: it takes no words after it"}));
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
