// Searches seen from outside: bestmove for every kind of go, stop / ponderhit / quit while
// searching, input while searching, the info line formats and MultiPV.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"

namespace uci_search_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using uci_test::TempFile;
using Lines = std::vector<std::string>;

// Long enough that a search that should be waiting would have answered by then.
constexpr int QUIET_MS = 300;

std::string word(const std::string& line, int index) {
  std::istringstream in(line);
  std::string w;
  for (int i = 0; i <= index; ++i)
    if (!(in >> w)) return "";
  return w;
}

bool any_starts_with(const Lines& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

bool is_move(const std::string& w) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  return (w.size() == 4 || (w.size() == 5 && std::string("nbrq").find(w[4]) != std::string::npos)) &&
         file(w[0]) && rank(w[1]) && file(w[2]) && rank(w[3]);
}

bool is_number(const std::string& w, bool allow_negative) {
  std::size_t i = allow_negative && !w.empty() && w[0] == '-' ? 1 : 0;
  if (i == w.size()) return false;
  for (; i < w.size(); ++i)
    if (w[i] < '0' || w[i] > '9') return false;
  return true;
}

// Matches a line word by word against a pattern: %u a number, %d a signed number, %m a
// move, %pv one or more moves to the end, anything else itself. Numbers go to `numbers`.
bool matches(const std::string& line, const std::string& pattern, std::vector<long long>* numbers = nullptr) {
  std::istringstream l(line), p(pattern);
  std::string w, want;
  if (numbers) numbers->clear();
  while (p >> want) {
    if (want == "%pv") {
      int moves = 0;
      while (l >> w) {
        if (!is_move(w)) return false;
        ++moves;
      }
      return moves > 0;
    }
    if (!(l >> w)) return false;
    if (want == "%u" || want == "%d") {
      if (!is_number(w, want == "%d")) return false;
      if (numbers) numbers->push_back(std::stoll(w));
    } else if (want == "%m") {
      if (!is_move(w)) return false;
    } else if (w != want) {
      return false;
    }
  }
  return !(l >> w);
}

void expect_bestmove_line(const std::string& line, const std::set<std::string>& legal) {
  EXPECT_TRUE(matches(line, "bestmove %m") || matches(line, "bestmove %m ponder %m")) << line;
  EXPECT_EQ(legal.count(word(line, 1)), 1u) << line;
}

// A line with a score in the program's format. numbers: multipv (quenfel32), depth,
// seldepth, time, nodes, nps, score, hashfull.
bool score_line(const std::string& line, bool quenfel64, std::vector<long long>* numbers = nullptr) {
  const std::string tail = " depth %u seldepth %u time %u nodes %u nps %u score %s %d hashfull %u pv %pv";
  for (const char* unit : {"cp", "mate"}) {
    std::string pattern = (quenfel64 ? "info" : "info multipv %u") + tail;
    pattern.replace(pattern.find("%s"), 2, unit);
    if (matches(line, pattern, numbers)) return true;
  }
  return false;
}

// The first move of a line's pv.
std::string pv_move(const std::string& line) {
  const std::size_t at = line.find(" pv ");
  return at == std::string::npos ? "" : word(line.substr(at + 4), 0);
}

TEST(Search, GoDepthPlaysALegalMove) {
  EngineProcess e;
  struct Case { const char* position; std::string fen; Lines moves; };
  const Case cases[] = {
      {"position startpos", "startpos", {}},
      {"position startpos moves e2e4 e7e5 g1f3", "startpos", {"e2e4", "e7e5", "g1f3"}},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", {}},
  };
  for (const Case& c : cases) {
    e.send(c.position);
    e.send("go depth 4");
    bool complete = false;
    Lines lines = e.read_until("bestmove", 30000, &complete);
    ASSERT_TRUE(complete) << c.position;
    expect_bestmove_line(lines.back(), legal_move_texts(c.fen, c.moves));
    // Iterations below 6 are silent: the search's one line comes at its end.
    ASSERT_EQ(lines.size(), 2u) << c.position;
    std::vector<long long> n;
    EXPECT_TRUE(score_line(lines[0], false, &n)) << lines[0];
    EXPECT_EQ(n.at(1), 4) << lines[0];
    EXPECT_EQ(pv_move(lines[0]), word(lines[1], 1)) << lines[0];
  }
  // mate in one is found
  e.send("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
  e.send("go depth 3");
  Lines lines = e.read_until("bestmove", 30000);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(word(lines.back(), 1), "a1a8");
  EXPECT_EQ(e.sync(), Lines{});
}

// Mated or stalemated: the score a GUI shows (mate 0, or a draw), then bestmove 0000, which
// an infinite or ponder search withholds until stop or ponderhit. Both programs.
TEST(Search, NoLegalMoveGivesItsScoreAndBestmove0000) {
  const char* checkmated = "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -";
  const char* stalemated = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - -";
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    for (const char* position : {checkmated, stalemated}) {
      const std::string score = position == checkmated ? "info depth 0 score mate 0" : "info depth 0 score cp 0";
      e.send(position);
      e.send("go depth 5");
      EXPECT_EQ(e.read_line(), score) << program << " " << position;
      EXPECT_EQ(e.read_line(), "bestmove 0000") << program << " " << position;
      e.send("go infinite");  // withheld until stop
      EXPECT_EQ(e.read_line(), score) << program << " " << position;
      EXPECT_EQ(e.read_line(QUIET_MS), std::nullopt) << program << " " << position;
      e.send("stop");
      EXPECT_EQ(e.read_line(), "bestmove 0000") << program << " " << position;
    }
    e.send(checkmated);
    e.send("setoption name UCI_ShowWDL value true");
    e.send("go ponder wtime 1000 btime 1000");
    EXPECT_EQ(e.read_line(), "info depth 0 score mate 0 wdl 0 0 1000") << program;
    EXPECT_EQ(e.read_line(QUIET_MS), std::nullopt) << program;
    e.send("ponderhit");
    EXPECT_EQ(e.read_line(), "bestmove 0000") << program;
  }
}

TEST(Search, GoInfiniteWaitsForStop) {
  EngineProcess e;
  e.send("position startpos moves d2d4");
  e.send("go infinite");
  bool complete = true;
  e.read_until("bestmove", QUIET_MS, &complete);
  EXPECT_FALSE(complete) << "go infinite answered by itself";
  e.send("position startpos");  // dropped while searching
  e.send("stop");
  Lines lines = e.read_until("bestmove", 10000, &complete);
  ASSERT_TRUE(complete);
  expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"d2d4"}));
  // the dropped position command left the position alone: the next search is for Black still
  EXPECT_EQ(e.sync(), Lines{});
  e.send("go depth 2");
  lines = e.read_until("bestmove", 10000);
  ASSERT_FALSE(lines.empty());
  expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"d2d4"}));
}

// Queens everywhere: the first iteration alone is a tree of millions of quiescence nodes.
// A clock, a move time or a stop ends it early, and the answer is still a legal move (the
// best of those scored so far), soon after the limit.
TEST(Search, AStopInTheFirstIterationStillAnswersWithALegalMove) {
  const std::string fen = "kqqqqqqq/qq6/8/8/8/8/QQ6/KQQQQQQQ b - -";
  const std::set<std::string> legal = legal_move_texts(fen, {});
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    for (const char* go : {"go wtime 100 btime 100", "go movetime 1", "go wtime 900 btime 900 winc 5 binc 5",
                           "go infinite"}) {
      e.send("position fen " + fen);
      e.send(go);
      if (std::string(go) == "go infinite") e.send("stop");
      bool complete = false;
      Lines lines = e.read_until("bestmove", 10000, &complete);
      ASSERT_TRUE(complete) << program << ", " << go;
      EXPECT_EQ(legal.count(word(lines.back(), 1)), 1u) << program << ", " << go << ": " << lines.back();
    }
  }
}

// A stop or ponderhit that no withheld best move waits for is not answered: before the first
// search, after a search that printed its move, and a second time after a withheld one.
TEST(Search, StopOrPonderhitWithoutAWithheldMoveIsSilent) {
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    e.send("uci");
    e.read_until("uciok");
    e.send("isready");
    EXPECT_EQ(e.read_line(), "readyok") << program;
    for (const char* idle : {"stop", "ponderhit"}) e.send(idle);
    e.send("position startpos");
    e.send("go wtime 60000 btime 60000");
    Lines lines = e.read_until("bestmove", 20000);
    ASSERT_FALSE(lines.empty()) << program;
    EXPECT_EQ(word(lines.back(), 0), "bestmove") << program;
    for (const auto& l : lines) EXPECT_TRUE(l.rfind("info", 0) == 0 || l == lines.back()) << program << ": " << l;
    for (const char* idle : {"stop", "ponderhit"}) e.send(idle);
    EXPECT_EQ(e.sync(), Lines{}) << program << ": after a search that printed its move";
    // A search that ends by itself (stalemate: nothing to search) withholds its move until
    // stop, once.
    e.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - -");
    e.send("go infinite");
    EXPECT_EQ(e.sync(), Lines{"info depth 0 score cp 0"}) << program;
    e.send("stop");
    EXPECT_EQ(e.read_line(), "bestmove 0000") << program;
    e.send("stop");
    e.send("ponderhit");
    EXPECT_EQ(e.sync(), Lines{}) << program << ": the withheld move is printed once";
  }
}

// The depth an info line reports, 0 when it reports none.
long long info_depth(const std::string& line) {
  std::istringstream in(line);
  std::string w, value;
  while (in >> w)
    if (w == "depth" && in >> value && is_number(value, false)) return std::stoll(value);
  return 0;
}

// isready is answered at once while a search runs, and the search goes on: infinite and
// ponder searches, one and four threads, both programs. Going on is seen in the reports:
// after the last readyok the search still reaches an iteration deeper than any reported
// before it.
TEST(Search, IsreadyDuringASearchIsAnsweredAndTheSearchGoesOn) {
  for (const char* program : {"quenfel32", "quenfel64"}) {
    for (const char* threads : {"1", "4"}) {
      const std::string what = std::string(program) + " Threads " + threads;
      EngineProcess e("", program);
      e.send(std::string("setoption name Threads value ") + threads);
      e.send("position startpos moves e2e4");
      for (const char* go : {"go infinite", "go ponder wtime 100000 btime 100000"}) {
        e.send(go);
        long long deepest = 0;
        for (int i = 0; i < 3; ++i) {
          e.send("isready");
          bool complete = false;
          Lines lines = e.read_until("readyok", 10000, &complete);
          ASSERT_TRUE(complete) << what << ", " << go << ": no readyok";
          for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
            EXPECT_EQ(lines[j].rfind("info", 0), 0u) << what << ", " << go << ": " << lines[j];
            deepest = std::max(deepest, info_depth(lines[j]));
          }
        }
        bool deeper = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!deeper && std::chrono::steady_clock::now() < until) {
          const auto line = e.read_line(1000);
          if (!line) continue;
          ASSERT_EQ(line->rfind("info", 0), 0u) << what << ", " << go << ": " << *line;
          deeper = info_depth(*line) > deepest;
        }
        EXPECT_TRUE(deeper) << what << ", " << go << ": no iteration beyond depth " << deepest << " after isready";
        e.send("stop");
        bool complete = false;
        Lines lines = e.read_until("bestmove", 10000, &complete);
        ASSERT_TRUE(complete) << what << ", " << go;
        expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"e2e4"}));
      }
      EXPECT_EQ(e.sync(), Lines{}) << what;
    }
  }
}

// A GUI whose clock has run below zero within its margin sends a negative time: that is an
// empty clock, and the engine moves after its first iteration; so does a negative time per
// move. A clock that is not given at all is still no limit.
TEST(Search, ClockBelowZeroMovesAtOnce) {
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    struct Case { const char* position; std::vector<std::string> moves; const char* go; };
    const Case cases[] = {
        {"position startpos", {}, "go wtime -100 btime -100 winc -5 binc -5"},
        {"position startpos moves e2e4", {"e2e4"}, "go wtime -100 btime -100 winc -5 binc -5"},
        {"position startpos moves e2e4", {"e2e4"}, "go btime -1 wtime 60000"},
        {"position startpos", {}, "go wtime -2147483648 winc 1000"},
        {"position startpos", {}, "go movetime -5"},
        {"position startpos moves e2e4", {"e2e4"}, "go movetime -2147483648 btime 60000"},
    };
    for (const Case& c : cases) {
      e.send(c.position);
      e.send(c.go);
      bool complete = false;
      Lines lines = e.read_until("bestmove", 20000, &complete);
      ASSERT_TRUE(complete) << program << ": " << c.go;
      expect_bestmove_line(lines.back(), legal_move_texts("startpos", c.moves));
    }
    // White to move and only Black's clock given: no limit, the search waits for stop.
    e.send("position startpos");
    e.send("go btime -100");
    bool complete = true;
    e.read_until("bestmove", QUIET_MS, &complete);
    EXPECT_FALSE(complete) << program << ": a search without a clock answered by itself";
    e.send("stop");
    Lines lines = e.read_until("bestmove", 10000, &complete);
    ASSERT_TRUE(complete) << program;
    expect_bestmove_line(lines.back(), legal_move_texts("startpos"));
  }
}

// A clock of less than a second with an increment of a second: the engine spends a good
// part of the clock (a second comes back after the move) and still answers before it runs
// out, both programs, with one thread and with four.
TEST(Search, ShortClockWithIncrementIsSpent) {
  for (const char* program : {"quenfel32", "quenfel64"}) {
    for (const char* threads : {"1", "4"}) {
      const std::string what = std::string(program) + " Threads " + threads;
      EngineProcess e("", program);
      e.send(std::string("setoption name Threads value ") + threads);
      e.send("position startpos moves e2e4 e7e5 g1f3");
      EXPECT_EQ(e.sync(), Lines{}) << what;
      const auto start = std::chrono::steady_clock::now();
      e.send("go wtime 900 btime 900 winc 1000 binc 1000");
      bool complete = false;
      const Lines lines = e.read_until("bestmove", 10000, &complete);
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      ASSERT_TRUE(complete) << what;
      expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"e2e4", "e7e5", "g1f3"}));
      EXPECT_GE(ms, 100) << what << ": the clock was left unspent";
      // Within the clock, and the 100 ms a GUI allows beyond it.
      EXPECT_LT(ms, 900 + 100) << what;
    }
  }
}

TEST(Search, PonderhitHandsTheSearchToTheClock) {
  EngineProcess e;
  e.send("position startpos moves e2e4");
  e.send("go ponder wtime 3000 btime 3000");
  std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_MS));
  e.send("ponderhit");
  // no stop is sent: the clock (max 925 ms after the start) ends the search
  bool complete = false;
  Lines lines = e.read_until("bestmove", 20000, &complete);
  ASSERT_TRUE(complete);
  expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"e2e4"}));
  EXPECT_EQ(e.sync(), Lines{});
}

TEST(Search, PonderSearchThatEndsByItselfWaitsForPonderhit) {
  // Bare kings: the iterations run to the last depth at once and the search ends by itself.
  EngineProcess e;
  e.send("position fen 8/8/8/8/8/8/8/K6k w - -");
  e.send("go ponder depth 3");  // the depth ends the iterations, the move waits for ponderhit
  bool complete = false;
  Lines lines = e.read_until("info multipv 1 depth 3 ", 20000, &complete);
  ASSERT_TRUE(complete);
  EXPECT_FALSE(any_starts_with(lines, "bestmove"));
  EXPECT_EQ(e.read_line(QUIET_MS), std::nullopt);
  e.send("isready");  // the search is over: the loop answers again
  EXPECT_EQ(e.read_line(), "readyok");
  e.send("ponderhit");
  auto line = e.read_line();
  ASSERT_TRUE(line);
  expect_bestmove_line(*line, legal_move_texts("8/8/8/8/8/8/8/K6k w - -"));
  e.send("ponderhit");  // answered once only
  EXPECT_EQ(e.sync(), Lines{});
}

TEST(Search, WithheldMoveIsGivenUpWhenThePositionChangedUnderIt) {
  // A controller that sends a new position before stopping an ended infinite search.
  EngineProcess e;
  e.send("position fen 8/8/8/8/8/8/8/K6k w - -");
  e.send("go infinite");
  bool complete = false;
  e.read_until("info depth 63 time", 20000, &complete);
  ASSERT_TRUE(complete);
  e.send("position fen 8/8/8/8/8/8/8/1K5k b - -");
  e.send("stop");
  EXPECT_EQ(e.read_line(), "bestmove 0000");
  e.send("go depth 3");  // and the position is intact
  auto lines = e.read_until("bestmove");
  ASSERT_FALSE(lines.empty());
  expect_bestmove_line(lines.back(), legal_move_texts("8/8/8/8/8/8/8/1K5k b - -"));
}

TEST(Search, QuitWhileSearchingPrintsBestmoveAndEnds) {
  EngineProcess e;
  e.send("position startpos");
  e.send("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_MS));
  e.send("quit");
  bool complete = false;
  Lines lines = e.read_until("bestmove", 10000, &complete);
  ASSERT_TRUE(complete);
  expect_bestmove_line(lines.back(), legal_move_texts("startpos"));
  int status = -1;
  ASSERT_TRUE(e.wait_exit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A best move withheld by a search that ended by itself (infinite or ponder with a limit of
// its own) is printed when the program ends, by quit or by the end of its input, as a search
// still running prints its own; a position sent in between gives it up (bestmove 0000).
TEST(Search, AWithheldMoveIsPrintedAtQuitAndAtTheEndOfInput) {
  // fen: "startpos" or a FEN; end: the line that ends the program, nullptr for the end of input.
  struct Case { const char* fen; const char* go; const char* between; const char* end; };
  const Case cases[] = {
      {"startpos", "go infinite depth 2", nullptr, "quit"},
      {"startpos", "go ponder depth 2", nullptr, "quit"},
      {"startpos", "go infinite depth 2", nullptr, nullptr},
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "go infinite mate 1", nullptr, nullptr},
      {"startpos", "go ponder nodes 2000", nullptr, "quit"},
      {"8/8/8/8/8/8/8/K6k w - -", "go infinite depth 2", "position fen 8/8/8/8/8/8/8/1K5k b - -", "quit"},
  };
  for (const char* program : {"quenfel32", "quenfel64"}) {
    for (const Case& c : cases) {
      const std::string what = std::string(program) + " " + c.go + " " + (c.end ? c.end : "and the end of input");
      EngineProcess e("", program);
      e.send(c.fen == std::string("startpos") ? std::string("position startpos") : std::string("position fen ") + c.fen);
      e.send(c.go);
      // The search's line with a score comes when it has ended; the move waits.
      bool scored = false;
      while (!scored) {
        const auto l = e.read_line();
        ASSERT_TRUE(l) << what << ": no line with a score";
        ASSERT_NE(l->rfind("bestmove", 0), 0u) << what;
        scored = l->find(" pv ") != std::string::npos;
      }
      EXPECT_FALSE(any_starts_with(e.sync(), "bestmove")) << what;
      if (c.between) e.send(c.between);
      if (c.end) e.send(c.end);
      else e.close_stdin();
      const Lines lines = e.read_until("bestmove", 10000);
      ASSERT_FALSE(lines.empty()) << what;
      if (c.between)
        EXPECT_EQ(lines.back(), "bestmove 0000") << what;
      else
        expect_bestmove_line(lines.back(), legal_move_texts(c.fen));
      int status = -1;
      ASSERT_TRUE(e.wait_exit(5000, &status)) << what;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
    }
  }
}

TEST(Search, EndOfInputWhileSearchingEndsTheProgram) {
  EngineProcess e;
  e.send("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  e.close_stdin();
  EXPECT_TRUE(e.wait_exit(10000));
}

TEST(Search, StopArrivingWithGoInOneReadIsSeen) {
  // go and stop in one write through the pipe: stop already sits in the reader's buffer
  {
    EngineProcess e;
    e.send_raw("position startpos\ngo infinite\nstop\n");
    bool complete = false;
    Lines lines = e.read_until("bestmove", 10000, &complete);
    ASSERT_TRUE(complete);
    expect_bestmove_line(lines.back(), legal_move_texts("startpos"));
    EXPECT_EQ(e.sync(), Lines{});
  }
  // the same from a regular file as standard input; its end then ends the program
  {
    TempFile commands("position startpos\ngo infinite\nstop\nisready\n");
    EngineProcess e(commands.path());
    bool complete = false;
    Lines lines = e.read_until("bestmove", 10000, &complete);
    ASSERT_TRUE(complete);
    expect_bestmove_line(lines.back(), legal_move_texts("startpos"));
    EXPECT_EQ(e.read_line(), "readyok");
    EXPECT_TRUE(e.wait_exit(5000));
  }
}

TEST(Search, GoInsideACommandFileListensToStandardInput) {
  TempFile commands("position startpos moves e2e4\ngo infinite\nisready\n");
  EngineProcess e;
  e.send("file " + commands.path());
  bool complete = true;
  e.read_until("bestmove", QUIET_MS, &complete);
  EXPECT_FALSE(complete);
  e.send("stop");
  Lines lines = e.read_until("bestmove", 10000, &complete);
  ASSERT_TRUE(complete);
  expect_bestmove_line(lines.back(), legal_move_texts("startpos", {"e2e4"}));
  EXPECT_EQ(e.read_line(), "readyok");  // the file goes on after the search
}

// A quit that comes on standard input while a command file's search runs ends the program,
// not only the file: the file's later lines do not run.
TEST(Search, QuitOnStandardInputDuringAFilesSearchEndsTheProgram) {
  TempFile commands("position startpos\ngo infinite\nisready\n");
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    e.send("file " + commands.path());
    // Standard input is read while the file's search runs, and only then: its readyok says
    // the search has begun.
    e.send("isready");
    bool complete = false;
    const Lines before = e.read_until("readyok", 10000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_FALSE(any_starts_with(before, "bestmove")) << program;
    e.send("quit");
    const Lines lines = e.read_until("bestmove", 10000, &complete);
    ASSERT_TRUE(complete) << program;
    int status = -1;
    EXPECT_TRUE(e.wait_exit(5000, &status)) << program << ": still running after quit";
    EXPECT_EQ(e.read_line(1000), std::nullopt) << program;
  }
}

TEST(Search, InfoLinesFromDepthSixAndTheirFormats) {
  EngineProcess e;
  e.send("position startpos");
  e.send("go depth 7");
  bool complete = false;
  Lines lines = e.read_until("bestmove", 60000, &complete);
  ASSERT_TRUE(complete);
  std::set<long long> depths;
  int pv_lines = 0;
  std::vector<long long> n;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (matches(l, "info depth %u", &n) || matches(l, "info depth %u time %u nodes %u nps %u", &n)) {
      depths.insert(n[0]);
    } else if (score_line(l, false, &n)) {
      EXPECT_EQ(n[0], 1) << l;
      depths.insert(n[1]);
      EXPECT_GE(n[2], n[1]) << "the line reaches its depth: " << l;
      EXPECT_LE(n[7], 1000) << l;
      ++pv_lines;
    } else if (matches(l, "info currmove %m currmovenumber %u", &n)) {
      EXPECT_GE(n[0], 1);
    } else {
      ADD_FAILURE() << "unexpected line: " << l;
    }
  }
  EXPECT_EQ(depths, (std::set<long long>{6, 7}));
  EXPECT_GE(pv_lines, 2);
  expect_bestmove_line(lines.back(), legal_move_texts("startpos"));
}

// Every search that has a move prints a line with its score and pv before bestmove, also
// when it ends before iteration 6, where the reports begin; the last such line's pv starts
// with the best move. A search that reaches iteration 6 says nothing before it.
TEST(Search, EverySearchPrintsALineWithAScore) {
  struct Case { const char* position; const char* go; const char* then; const char* unit; };
  const Case cases[] = {
      {"position startpos", "go depth 1", nullptr, "cp"},
      {"position startpos moves e2e4", "go depth 5", nullptr, "cp"},
      {"position fen 6k1/8/8/6K1/8/8/8/R7 w - - 0 1", "go mate 3", nullptr, "mate"},  // mate in 3
      {"position startpos", "go nodes 5000", nullptr, "cp"},
      {"position startpos", "go nodes 1", nullptr, "cp"},  // stopped inside the first iteration
      {"position startpos moves d2d4", "go movetime 1", nullptr, "cp"},
      // One legal move: the search stops at depth 4.
      {"position fen 8/5R2/4n2p/4b1p1/2p1k3/2P2P1P/3K2P1/8 b - - 0 48", "go wtime 60000 btime 60000", nullptr, "cp"},
      {"position startpos", "go infinite", "stop", "cp"},  // stopped at once
      {"position startpos moves g1f3", "go depth 7", nullptr, "cp"},  // past the silent iterations
      {"position startpos moves e2e4", "go ponder wtime 100 btime 100", "ponderhit", "cp"},  // then no time left
  };
  for (const char* program : {"quenfel32", "quenfel64"}) {
    const bool q64 = std::string(program) == "quenfel64";
    EngineProcess e("", program);
    for (const Case& c : cases) {
      const std::string what = std::string(program) + ", " + c.position + ", " + c.go;
      e.send(c.position);
      e.send(c.go);
      if (c.then != nullptr) e.send(c.then);
      bool complete = false;
      const Lines lines = e.read_until("bestmove", 20000, &complete);
      ASSERT_TRUE(complete) << what;
      ASSERT_GE(lines.size(), 2u) << what;
      // The last line with a score; after it only the end of an iteration may be reported (a
      // search stopped in iteration 6 or later has printed its lines as it went).
      std::size_t at = lines.size() - 2;
      std::vector<long long> n;
      while (at > 0 && !score_line(lines[at], q64, &n)) {
        EXPECT_TRUE(matches(lines[at], "info depth %u time %u nodes %u nps %u") || matches(lines[at], "info depth %u") ||
                    lines[at].find(" currmove ") != std::string::npos)
            << what << ": " << lines[at];
        --at;
      }
      const std::string& last = lines[at];
      ASSERT_TRUE(score_line(last, q64, &n)) << what << ": " << last;
      EXPECT_NE(last.find(std::string(" score ") + c.unit + " "), std::string::npos) << what << ": " << last;
      EXPECT_EQ(pv_move(last), word(lines.back(), 1)) << what << ": " << last;
      if (std::string(c.unit) == "mate") {
        EXPECT_NE(last.find(" score mate 3 "), std::string::npos) << last;
      }
    }
    e.send("position startpos");
    e.send("go depth 6");
    bool complete = false;
    const Lines lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete) << program;
    int scored = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      std::vector<long long> n;
      if (score_line(lines[i], q64, &n)) {
        ++scored;
        EXPECT_EQ(n[q64 ? 0 : 1], 6) << program << ": " << lines[i];
      } else {
        EXPECT_TRUE(lines[i] == "info depth 6" || lines[i].rfind("info depth 6 ", 0) == 0 ||
                    lines[i].rfind("info currmove ", 0) == 0)
            << program << ": " << lines[i];
      }
    }
    EXPECT_GE(scored, 1) << program;
  }
}

// quenfel32 with MultiPV: a search that ends in the silent iterations prints each of its
// lines at its end, and the lines are distinct moves (each leaves out the earlier ones).
TEST(Search, SilentMultiPvSearchPrintsItsDistinctLines) {
  EngineProcess e;
  e.send("setoption name MultiPV value 3");
  e.send("position startpos");
  e.send("go depth 4");
  bool complete = false;
  const Lines lines = e.read_until("bestmove", 20000, &complete);
  ASSERT_TRUE(complete);
  std::vector<std::string> firsts;
  for (const std::string& l : lines) {
    std::vector<long long> n;
    if (!score_line(l, false, &n)) continue;
    EXPECT_EQ(n[0], static_cast<long long>(firsts.size() + 1)) << l;
    EXPECT_EQ(n[1], 4) << l;
    firsts.push_back(pv_move(l));
  }
  ASSERT_EQ(firsts.size(), 3u);
  EXPECT_EQ(std::set<std::string>(firsts.begin(), firsts.end()).size(), 3u);
  EXPECT_EQ(firsts[0], word(lines.back(), 1));
}

// Clear Hash empties what a new game empties: the search after it is the search of a fresh
// engine, to the node. Without it the earlier searches show in the count.
TEST(Search, ClearHashMakesTheNextSearchThatOfAFreshEngine) {
  const char* position = "position startpos moves e2e4 c7c5 g1f3";
  auto run = [&](EngineProcess& e) {
    e.send(position);
    e.send("go depth 7");
    bool complete = false;
    Lines lines = e.read_until("bestmove", 30000, &complete);
    EXPECT_TRUE(complete);
    // The last iteration's line: depth 7 with the total node count.
    std::string nodes;
    for (const auto& l : lines)
      if (l.rfind("info depth 7 time ", 0) == 0) nodes = word(l, 6);
    return nodes + " " + (lines.empty() ? "" : lines.back());
  };
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess fresh("", program);
    const std::string expected = run(fresh);
    ASSERT_NE(expected.substr(0, 1), " ") << program << ": no node count";
    EngineProcess used("", program);
    used.send(position);
    used.send("go depth 8");
    used.read_until("bestmove", 30000);
    EXPECT_NE(run(used), expected) << program << ": the earlier searches did not show";
    used.send("setoption name Clear Hash");
    EXPECT_EQ(run(used), expected) << program;
  }
}

// quenfel32 with MultiPV: every block of lines (a report reprints every line known so far)
// holds as many lines as MultiPV asks, or as there are moves, numbered from 1, each with a
// first move of its own: this iteration's lines so far, then the last iteration's. In these
// positions moves leave and come back to the lines from one iteration to the next.
TEST(Search, EveryMultiPvBlockHoldsEachFirstMoveOnce) {
  struct Case { const char* fen; int multipv; std::size_t lines; };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, 3},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 5, 5},
      {"8/8/8/8/5kp1/P7/8/1K1N4 w - - 0 1", 3, 3},
      {"8/8/8/8/5kp1/P7/8/1K1N4 w - - 0 1", 5, 5},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 3},
      {"7k/8/8/8/8/8/8/K7 w - - 0 1", 5, 3},  // three legal moves
  };
  for (const Case& c : cases) {
    EngineProcess e;
    e.send("setoption name MultiPV value " + std::to_string(c.multipv));
    e.send(std::string("position fen ") + c.fen);
    e.send("go depth 7");
    bool complete = false;
    const Lines lines = e.read_until("bestmove", 30000, &complete);
    ASSERT_TRUE(complete) << c.fen;
    std::vector<std::vector<std::string>> blocks;  // the first moves of each block
    for (const std::string& l : lines) {
      std::vector<long long> n;
      if (!score_line(l, false, &n)) continue;
      if (n[0] == 1) blocks.emplace_back();
      ASSERT_FALSE(blocks.empty()) << l;
      EXPECT_EQ(n[0], static_cast<long long>(blocks.back().size() + 1)) << c.fen << ": " << l;
      blocks.back().push_back(pv_move(l));
    }
    ASSERT_GE(blocks.size(), 2u) << c.fen;
    for (const auto& firsts : blocks) {
      EXPECT_EQ(firsts.size(), c.lines) << c.fen << " MultiPV " << c.multipv;
      EXPECT_EQ(std::set<std::string>(firsts.begin(), firsts.end()).size(), firsts.size())
          << c.fen << " MultiPV " << c.multipv << ": a first move twice in " << ::testing::PrintToString(firsts);
    }
  }
}

TEST(Search, MultiPvReportsDistinctLines) {
  EngineProcess e;
  e.send("setoption name MultiPV value 3");
  e.send("position startpos");
  e.send("go depth 6");
  bool complete = false;
  Lines lines = e.read_until("bestmove", 60000, &complete);
  ASSERT_TRUE(complete);
  std::map<int, std::string> last_first_move;
  for (const auto& l : lines) {
    if (l.rfind("info multipv ", 0) != 0) continue;
    std::istringstream in(l);
    std::string w, first;
    int index = 0;
    in >> w >> w >> index;
    while (in >> w && w != "pv") {}
    in >> first;
    last_first_move[index] = first;
  }
  ASSERT_EQ(last_first_move.size(), 3u);
  std::set<std::string> firsts;
  for (const auto& [index, move] : last_first_move) firsts.insert(move);
  EXPECT_EQ(firsts.size(), 3u);
  const auto legal = legal_move_texts("startpos");
  for (const auto& m : firsts) EXPECT_EQ(legal.count(m), 1u) << m;
  expect_bestmove_line(lines.back(), legal);
}

}  // namespace uci_search_test
