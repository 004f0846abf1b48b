// The natural pace of a level through the pipes: on a clock the move comes no sooner than
// its share of the target, isready is answered meanwhile, the wait after a ponderhit counts
// from the go; stop and quit end the wait at once, and a short clock, a single legal move,
// the other limits of go and Natural Pace off give the move as soon as it is found. The
// bounds are the least the engine itself waits (from the budget of the clock sent) and, above,
// generous margins for a busy machine.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"
#include "search/time.h"
#include "shell/pace.h"

namespace uci_pace_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char* PROGRAMS[] = {"quenfel32", "quenfel64"};
constexpr const char* AFTER_E4 = "position startpos moves e2e4";

long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The least wait of a level's move on this clock (both sides' clocks the same, no increment).
long long soonest_ms(int clock) {
  return quenfel::time_budget(clock, -1, -1, -1).target_time * quenfel::shell::PACE_LOW_PERCENT / 100;
}

bool has_line(const Lines& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

void start_level(EngineProcess& e, bool paced) {
  e.send("setoption name UCI_LimitStrength value true");
  e.send("setoption name UCI_Elo value 1500");
  e.send(std::string("setoption name Natural Pace value ") + (paced ? "true" : "false"));
  e.send(AFTER_E4);
  EXPECT_EQ(e.sync(), Lines{});
}

// A level's search ends at once and prints its line; the move waits for its share of a
// 60 s clock, during which isready is answered; after go ponder, the ponderhit's move waits
// until the share has passed since the go.
TEST(NaturalPace, ALevelOnAClockWaitsItsShareAndAnswersIsreadyMeanwhile) {
  const long long soonest = soonest_ms(60000);
  const long long target = quenfel::time_budget(60000, -1, -1, -1).target_time;
  const auto legal = legal_move_texts("startpos", {"e2e4"});
  for (const char* program : PROGRAMS) {
    for (const bool ponder : {false, true}) {
      const std::string what = std::string(program) + (ponder ? " go ponder, ponderhit" : " go");
      EngineProcess e("", program);
      start_level(e, true);
      const Clock::time_point sent = Clock::now();
      e.send(ponder ? "go ponder wtime 60000 btime 60000" : "go wtime 60000 btime 60000");
      bool complete = false;
      Lines lines = e.read_until("info", 30000, &complete);
      ASSERT_TRUE(complete) << what << ": the search's line";
      e.send(ponder ? "ponderhit" : "isready");
      lines = e.read_until("bestmove", 30000, &complete);
      const long long ms = ms_since(sent);
      ASSERT_TRUE(complete) << what;
      EXPECT_GE(ms, soonest) << what;
      EXPECT_LE(ms, target + 10000) << what;
      if (!ponder) {
        EXPECT_TRUE(has_line(lines, "readyok")) << what << ": isready answered before the move";
      }
      EXPECT_EQ(legal.count(lines.back().substr(9, 4)), 1u) << what << ": " << lines.back();
    }
  }
}

// On a 600 s clock a paced move waits some seconds at least; each of these answers before,
// and quit ends the program.
TEST(NaturalPace, StopQuitAndUnpacedSearchesAnswerAtOnce) {
  struct Case {
    const char* what;
    const char* position;
    const char* go;
    Lines then;  // sent once the search has printed its line
    bool paced = true;
  };
  const Case cases[] = {
      {"stop", AFTER_E4, "go wtime 600000 btime 600000", {"stop"}},
      {"quit", AFTER_E4, "go wtime 600000 btime 600000", {"quit"}},
      {"stop after go ponder", AFTER_E4, "go ponder wtime 600000 btime 600000", {"stop"}},
      {"stop after the ponderhit", AFTER_E4, "go ponder wtime 600000 btime 600000", {"ponderhit", "stop"}},
      {"Natural Pace off", AFTER_E4, "go wtime 600000 btime 600000", {}, false},
      {"a short clock", AFTER_E4, "go wtime 600000 btime 9000", {}},
      {"a single legal move", "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1", "go wtime 600000 btime 600000", {}},
      {"go depth", AFTER_E4, "go wtime 600000 btime 600000 depth 3", {}},
      {"go nodes", AFTER_E4, "go wtime 600000 btime 600000 nodes 3000", {}},
      {"go mate", AFTER_E4, "go wtime 600000 btime 600000 mate 2", {}},
      {"go movetime", AFTER_E4, "go movetime 600000", {}},
  };
  const long long soonest = soonest_ms(600000);
  for (const char* program : PROGRAMS) {
    for (const Case& c : cases) {
      const std::string what = std::string(program) + ", " + c.what;
      EngineProcess e("", program);
      start_level(e, c.paced);
      e.send(c.position);
      const Clock::time_point sent = Clock::now();
      e.send(c.go);
      bool complete = false;
      if (!c.then.empty()) {
        e.read_until("info", 30000, &complete);
        ASSERT_TRUE(complete) << what << ": the search's line";
        for (const std::string& line : c.then) e.send(line);
      }
      e.read_until("bestmove", 30000, &complete);
      const long long ms = ms_since(sent);
      ASSERT_TRUE(complete) << what;
      EXPECT_LT(ms, soonest) << what;
      if (c.then == Lines{"quit"}) {
        EXPECT_TRUE(e.wait_exit(soonest)) << what << ": the program ends";
      }
    }
  }
}

}  // namespace uci_pace_test
