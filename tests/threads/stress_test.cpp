// quenfel32 with four threads driven through pipes: hundreds of short searches of every kind
// with option changes between them, quit in the middle of a search, thread counts changed
// between searches, and a hash table that cannot be had. Every read has a time-out.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "uci/board_oracle.h"
#include "uci/engine_process.h"

namespace threads_stress_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;  // the engine runs many times slower
#else
constexpr bool SANITIZED = false;
#endif
constexpr int ROUNDS = SANITIZED ? 30 : 200;
constexpr int ANSWER_MS = SANITIZED ? 60000 : 20000;
constexpr int EXIT_MS = SANITIZED ? 30000 : 5000;

std::string word(const std::string& line, int index) {
  std::istringstream in(line);
  std::string w;
  for (int i = 0; i <= index; ++i)
    if (!(in >> w)) return "";
  return w;
}

struct TestPosition {
  std::string command;
  std::string fen;  // for the oracle: "startpos" or four FEN fields
  Lines moves;
};

const std::vector<TestPosition>& positions() {
  static const std::vector<TestPosition> list = {
      {"position startpos", "startpos", {}},
      {"position startpos moves e2e4 c7c5 g1f3", "startpos", {"e2e4", "c7c5", "g1f3"}},
      {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
       "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {}},
      {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {}},
      {"position fen 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - -",
       "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - -", {}},
      // one legal move; no legal move; bare kings (every search runs out of depth at once)
      {"position fen 7k/8/8/8/8/8/6q1/7K w - -", "7k/8/8/8/8/8/6q1/7K w - -", {}},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - -", "7k/5Q2/6K1/8/8/8/8/8 b - -", {}},
      {"position fen 8/8/8/8/8/8/8/K6k w - -", "8/8/8/8/8/8/8/K6k w - -", {}},
  };
  return list;
}

// Reads to the bestmove of one search: every line before it is an info line, and the move is
// legal in the position (0000 when there is none).
// quenfel64 writes its empty move in its own square numbering.
void expect_answer(EngineProcess& e, const TestPosition& p, const std::string& what, bool q64 = false) {
  bool complete = false;
  Lines lines = e.read_until("bestmove", ANSWER_MS, &complete);
  ASSERT_TRUE(complete) << what << " after " << p.command << ": no bestmove";
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    ASSERT_EQ(lines[i].rfind("info ", 0), 0u) << what << ": unexpected line " << lines[i];
  const std::set<std::string> legal = legal_move_texts(p.fen, p.moves);
  const std::string move = word(lines.back(), 1);
  if (legal.empty())
    EXPECT_EQ(move, "0000") << what << " after " << p.command << ": " << move;
  else
    EXPECT_EQ(legal.count(move), 1u) << what << " after " << p.command << ": " << lines.back();
}

void expect_clean_exit(EngineProcess& e, const std::string& what) {
  int status = -1;
  ASSERT_TRUE(e.wait_exit(EXIT_MS, &status)) << what << ": the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
  EXPECT_EQ(e.error_output(), "") << what;
}

bool built(const char* program) { return ::access(uci_test::engine_path(program).c_str(), X_OK) == 0; }

// Both programs share the shell and its threads; quenfel64 polls ten times less often, so it
// gets fewer rounds.
class ShortSearches : public ::testing::TestWithParam<const char*> {};

TEST_P(ShortSearches, HundredsWithOptionChangesBetweenThem) {
  const char* program = GetParam();
  ASSERT_TRUE(built(program)) << program << " is not built";
  const bool q64 = std::string(program) == "quenfel64";
  const int rounds = q64 ? ROUNDS / 5 : ROUNDS;
  EngineProcess e("", program);
  e.send("setoption name Threads value 4");
  std::uint32_t rng = 12345;
  auto next = [&rng](int n) {
    rng = rng * 1103515245u + 12345u;
    return static_cast<int>((rng >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int round = 0; round < rounds; ++round) {
    // Options now and then, the thread count most often (mostly back to four).
    switch (next(8)) {
      case 0: e.send("setoption name Threads value " + std::to_string(next(2) ? 4 : 1 + next(4))); break;
      case 1: e.send("setoption name Hash value " + std::to_string(16 + 16 * next(3))); break;
      case 2: e.send("setoption name MultiPV value " + std::to_string(1 + next(3))); break;
      case 3: e.send(std::string("setoption name Ponder value ") + (next(2) ? "true" : "false")); break;
      default: break;
    }
    const TestPosition& p = positions()[next(static_cast<int>(positions().size()))];
    e.send(p.command);
    const int kind = next(7);
    std::string what = "round " + std::to_string(round) + " kind " + std::to_string(kind);
    switch (kind) {
      case 0: e.send_raw("go infinite\nstop\n"); break;
      case 1: e.send("go depth " + std::to_string(1 + next(6))); break;
      case 2: e.send("go movetime " + std::to_string(5 + next(10))); break;
      case 3: e.send_raw("go ponder movetime " + std::to_string(5 + next(10)) + "\nponderhit\n"); break;
      case 4: e.send_raw("go ponder wtime 5000 btime 5000\nstop\n"); break;
      case 5: e.send("go wtime " + std::to_string(1100 + next(400)) + " btime 1500 winc 10 binc 10"); break;
      default: e.send_raw("go depth " + std::to_string(3 + next(5)) + "\nstop\n"); break;  // stop mid-search or idle
    }
    expect_answer(e, p, what, q64);
    if (::testing::Test::HasFatalFailure()) return;
    if (round % 25 == 24) {
      ASSERT_EQ(e.sync(ANSWER_MS), Lines{}) << what;  // no second bestmove, nothing stray
    }
  }
  // A last search still running when quit arrives.
  e.send("position startpos");
  e.send("go infinite");
  e.send("quit");
  bool complete = false;
  e.read_until("bestmove", ANSWER_MS, &complete);
  EXPECT_TRUE(complete);
  expect_clean_exit(e, "quit after the rounds");
}

INSTANTIATE_TEST_SUITE_P(ThreadStress, ShortSearches, ::testing::Values("quenfel32", "quenfel64"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct QuitCase {
  const char* name;  // letters only: it names the test
  std::string before;  // written in one go
  int wait_ms;         // then, after this pause, quit (-1: no quit after it)
};

class QuitWhileSearching : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitWhileSearching, EndsTheProgramPromptlyAndCleanly) {
  const QuitCase& c = GetParam();
  EngineProcess e;
  e.send("setoption name Threads value 4");
  e.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  e.send_raw(c.before);
  if (c.wait_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(c.wait_ms));
    e.send("quit");
  }
  bool complete = false;
  e.read_until("bestmove", ANSWER_MS, &complete);
  EXPECT_TRUE(complete) << c.name << ": quit stops the search and prints its move";
  expect_clean_exit(e, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    ThreadStress, QuitWhileSearching,
    ::testing::Values(QuitCase{"Infinite", "go infinite\n", 100}, QuitCase{"Depth", "go depth 40\n", 100},
                      QuitCase{"Ponder", "go ponder wtime 100000 btime 100000\n", 100},
                      QuitCase{"Movetime", "go movetime 60000\n", 100},
                      QuitCase{"InfiniteQuitInTheSameRead", "go infinite\nquit\n", -1},
                      // the helpers are still finishing a search that has just ended
                      QuitCase{"RightAfterAShortSearch", "go depth 3\nquit\n", -1},
                      QuitCase{"AfterStop", "go infinite\nstop\n", 30}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST(ThreadStress, EndOfInputWhileFourThreadsSearchEndsTheProgram) {
  EngineProcess e;
  e.send("setoption name Threads value 4");
  e.send("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  e.close_stdin();
  expect_clean_exit(e, "end of input");
}

// Start, a short search and the end, hundreds of times with two, three and four threads. A
// search this short leaves helpers that have only just been sent off (or not yet woken) when
// the program is told to end; every run must still answer with a legal move, end within a
// second of its quit or of the end of its input, with status 0 and nothing on standard error.
class ExitAfterAShortSearch : public ::testing::TestWithParam<const char*> {};

TEST_P(ExitAfterAShortSearch, EndsWithinASecondEveryTime) {
  const char* program = GetParam();
  ASSERT_TRUE(built(program)) << program << " is not built";
  const int rounds = SANITIZED ? 5 : 20;  // per thread count and ending
  const char* searches[] = {"go depth 1", "go wtime 100 btime 100"};
  const std::set<std::string> legal = legal_move_texts("startpos");
  for (int threads = 2; threads <= 4; ++threads) {
    for (int round = 0; round < rounds; ++round) {
      for (const char* go : searches) {
        for (bool quit : {true, false}) {
          const std::string what = std::string(program) + " Threads " + std::to_string(threads) + ", " + go +
                                   (quit ? ", quit" : ", end of input") + ", run " + std::to_string(round);
          EngineProcess e("", program);
          e.send("setoption name Threads value " + std::to_string(threads));
          e.send("position startpos");
          e.send(go);
          bool complete = false;
          const Lines lines = e.read_until("bestmove", ANSWER_MS, &complete);
          ASSERT_TRUE(complete) << what;
          EXPECT_EQ(legal.count(word(lines.back(), 1)), 1u) << what << ": " << lines.back();
          if (quit)
            e.send("quit");
          else
            e.close_stdin();
          int status = -1;
          ASSERT_TRUE(e.wait_exit(1000, &status)) << what << ": still running a second later";
          ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
          ASSERT_EQ(e.error_output(), "") << what;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadStress, ExitAfterAShortSearch, ::testing::Values("quenfel32", "quenfel64"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Nodes of the last "info depth D time T nodes N nps X" line, -1 when there is none.
long long final_nodes(const Lines& lines) {
  long long nodes = -1;
  for (const auto& l : lines)
    if (word(l, 0) == "info" && word(l, 1) == "depth" && word(l, 3) == "time" && word(l, 5) == "nodes")
      nodes = std::stoll(word(l, 6));
  return nodes;
}

TEST(ThreadStress, ThreadCountChangesBetweenSearches) {
  const int depth = SANITIZED ? 8 : 10;
  EngineProcess e;
  const TestPosition& p = positions()[1];
  std::vector<std::pair<int, long long>> runs;
  for (int threads : {1, 4, 2, 4, 3, 1}) {
    e.send("setoption name Threads value " + std::to_string(threads));
    e.send("setoption name Hash value 16");  // an empty table: every search starts afresh
    e.send(p.command);
    e.send("go depth " + std::to_string(depth));
    bool complete = false;
    Lines lines = e.read_until("bestmove", ANSWER_MS, &complete);
    ASSERT_TRUE(complete) << "Threads " << threads;
    const std::set<std::string> legal = legal_move_texts(p.fen, p.moves);
    EXPECT_EQ(legal.count(word(lines.back(), 1)), 1u) << lines.back();
    runs.emplace_back(threads, final_nodes(lines));
    ASSERT_GT(runs.back().second, 0) << "Threads " << threads;
  }
  // One thread alone is deterministic: after the helpers have searched, nothing of theirs
  // is left running or in the table.
  EXPECT_EQ(runs.front().second, runs.back().second);
  // The reports count the helpers' nodes: with more threads, more nodes to the same depth.
  // (Not in every run: on a loaded machine a helper may get little time while the entries
  // it stores save the main thread work; without the helpers' counts no run would show more.)
  const long long one = runs.front().second;
  long long most = 0;
  for (const auto& [threads, nodes] : runs)
    if (threads >= 2 && nodes > most) most = nodes;
  EXPECT_GT(most, one);
  EXPECT_EQ(e.error_output(), "");
}

TEST(ThreadStress, HashTableThatCannotBeHadKeepsTheOldOne) {
  if (SANITIZED) GTEST_SKIP() << "an address-space limit does not go with a sanitizer's shadow memory";
  // The engine inherits an address-space limit: room for a 128 MiB table (96 MiB of entries)
  // beside the program, not for the 384 MiB of a 512 MiB one as well.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = 400ull << 20;
  if (old.rlim_max != RLIM_INFINITY && old.rlim_max < limited.rlim_cur)
    GTEST_SKIP() << "the address-space hard limit (" << old.rlim_max << " bytes) is below the 400 MB this test sets";
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
  auto e = std::make_unique<EngineProcess>();
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
  e->send("setoption name Threads value 4");
  e->send("setoption name Hash value 128");
  EXPECT_EQ(e->sync(), Lines{});
  e->send("setoption name Hash value 512");
  EXPECT_EQ(e->sync(), Lines{"info string no memory for a 512 MB hash table, the table stays at 128 MB"});
  e->send("uci");
  Lines lines = e->read_until("uciok");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "option name Hash type spin default 128 min 16 max 512");
  e->send("position startpos");
  e->send("go depth 8");
  expect_answer(*e, positions()[0], "search after the failed allocation");
  e->send("quit");
  expect_clean_exit(*e, "after the failed allocation");
}

}  // namespace threads_stress_test
