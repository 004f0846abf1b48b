// The clock seen from outside: the time from writing go (or stop) into the engine's pipe to
// reading its bestmove, on both programs. The bounds are loose enough to hold on a busy
// two-core machine, and still tell a search that keeps its time from one that gives up
// after an iteration or one that overruns.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"
#include "search/time.h"

namespace uci_clock_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

const char* const Programs[] = {"quenfel32", "quenfel64"};

struct Start {
  const char* command;
  const char* fen;  // for the oracle
  Lines moves;
};

const Start Positions[] = {
    {"position startpos", "startpos", {}},
    {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {}},
};

std::string second_word(const std::string& line) {
  std::istringstream in(line);
  std::string w;
  in >> w >> w;
  return w;
}

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Sends `command` once the engine is idle and returns the milliseconds until its bestmove,
// -1 when none came; the move must be legal in p.
long long answer_ms(EngineProcess& e, const Start& p, const std::string& command, const std::string& what) {
  bool complete = false;
  const Clock::time_point sent = Clock::now();
  e.send(command);
  const Lines lines = e.read_until("bestmove", 30000, &complete);
  const long long ms = ms_since(sent);
  EXPECT_TRUE(complete) << what << ": no bestmove";
  if (!complete) return -1;
  EXPECT_EQ(legal_move_texts(p.fen, p.moves).count(second_word(lines.back())), 1u) << what << ": " << lines.back();
  return ms;
}

// The engine started, set up and idle, so that only the search is timed.
void prepare(EngineProcess& e, const Start& p, int threads = 1) {
  e.send("setoption name Threads value " + std::to_string(threads));
  e.send(p.command);
  EXPECT_EQ(e.sync(), Lines{});
}

TEST(Clock, MovetimeIsSpentAndNotExceeded) {
  if (SANITIZED) GTEST_SKIP() << "the sanitizers slow the engine many times; the Release build checks the clock";
  for (const char* program : Programs) {
    for (const Start& p : Positions) {
      const std::string what = std::string(program) + ", go movetime 200 after " + p.command;
      EngineProcess e("", program);
      prepare(e, p);
      const long long ms = answer_ms(e, p, "go movetime 200", what);
      EXPECT_GE(ms, 150) << what;
      EXPECT_LE(ms, 260) << what;
    }
  }
}

TEST(Clock, FirstMoveOnATenSecondClockKeepsItsBudget) {
  if (SANITIZED) GTEST_SKIP() << "the sanitizers slow the engine many times; the Release build checks the clock";
  const quenfel::TimeBudget budget = quenfel::time_budget(10000, -1, -1, -1);
  ASSERT_TRUE(budget.time_limited);
  for (const char* program : Programs) {
    const Start& p = Positions[0];
    const std::string what = std::string(program) + ", go wtime 10000 btime 10000 (target " +
                             std::to_string(budget.target_time) + " ms, max " + std::to_string(budget.max_time) + " ms)";
    EngineProcess e("", program);
    prepare(e, p);
    const long long ms = answer_ms(e, p, "go wtime 10000 btime 10000", what);
    // At least a tenth of the target: more than a first iteration, the least any stop rule
    // between iterations allows. At most the absolute limit.
    EXPECT_GE(ms, budget.target_time / 10) << what;
    EXPECT_LE(ms, budget.max_time) << what;
  }
}

TEST(Clock, StopIsAnsweredWithinFiftyMilliseconds) {
  if (SANITIZED) GTEST_SKIP() << "the sanitizers slow the engine many times; the Release build checks the clock";
  for (const char* program : Programs) {
    for (int threads : {1, 4}) {
      const Start& p = Positions[1];
      const std::string what = std::string(program) + " Threads " + std::to_string(threads) + ", stop after go infinite";
      EngineProcess e("", program);
      prepare(e, p, threads);
      e.send("go infinite");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const long long ms = answer_ms(e, p, "stop", what);
      EXPECT_GE(ms, 0) << what;
      EXPECT_LE(ms, 50) << what;
    }
  }
}

}  // namespace uci_clock_test
