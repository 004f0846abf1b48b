// The budgets drawn from a clock (long clocks, short ones, Move Overhead); check_time: input
// read while searching (only stop, ponderhit and quit count) and the clock rules; helpers
// stop on the shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace search_timeman_test {

// A clock of ten seconds or more keeps a second back: the budget is drawn from 95 % of the
// clock less a second, spread over the moves to go with their increments, the absolute limit
// half of it, neither beyond the reserve.
TimeBudget second_reserve_budget(int time, int inc, int movestogo) {
  if (movestogo <= 0 || movestogo > 25) movestogo = 25;
  if (inc < 0) inc = 0;
  const std::int64_t reserve = std::max<std::int64_t>(std::int64_t{time} * 95 / 100 - 1000, 0);
  const std::int64_t total = reserve + std::int64_t{inc} * (movestogo - 1);
  const std::int64_t target = std::min(total / movestogo, reserve);
  const std::int64_t max = std::min(std::max(total * 50 / 100, target), reserve);
  return {true, static_cast<int>(target), static_cast<int>(max)};
}

// So does a clock of any length without an increment: every move still to come is made
// from it.
TEST(TimeBudget, LongClocksAndClocksWithoutIncrementKeepASecond) {
  for (int movestogo : {-1, 1, 2, 10, 25, 40}) {
    for (int time : {10000, 10001, 10099, 12345, 20000, 60000, 300000, 5400000})
      for (int inc : {-1, 0, 10, 100, 1000, 5000, 30000}) {
        const TimeBudget want = second_reserve_budget(time, inc, movestogo);
        const TimeBudget got = time_budget(time, inc, movestogo, -1);
        EXPECT_TRUE(got.time_limited);
        EXPECT_EQ(got.target_time, want.target_time) << time << "+" << inc << " movestogo " << movestogo;
        EXPECT_EQ(got.max_time, want.max_time) << time << "+" << inc << " movestogo " << movestogo;
      }
    for (int time = 0; time < 10000; time += 3)
      for (int inc : {-1, 0}) {
        const TimeBudget want = second_reserve_budget(time, inc, movestogo);
        const TimeBudget got = time_budget(time, inc, movestogo, -1);
        ASSERT_EQ(got.target_time, want.target_time) << time << "+" << inc << " movestogo " << movestogo;
        ASSERT_EQ(got.max_time, want.max_time) << time << "+" << inc << " movestogo " << movestogo;
      }
  }
}

TEST(TimeBudget, ShortClocksAndMoveOverhead) {
  struct Case { int time, inc, movestogo, movetime, overhead, target, max; };
  const Case cases[] = {
      // Move Overhead comes off the clock first; at 0 the budgets are those without it.
      {60000, -1, -1, -1, 0, 2240, 28000},
      {60000, -1, -1, -1, 100, 2236, 27952},
      {60000, 1000, 10, -1, 0, 6500, 32500},
      {60000, 1000, 10, -1, 100, 6490, 32452},
      {10000, 100, -1, -1, 0, 436, 5450},
      {10000, 100, -1, -1, 100, 432, 5407},   // 9,900 ms left: a tenth of them kept
      {1000, 10, -1, -1, 0, 39, 495},
      {1000, 10, -1, -1, 100, 35, 447},
      {150, 1000, -1, -1, 100, 0, 0},         // nothing beyond overhead and margin
      {3000, 100, -1, -1, 5000, 0, 0},        // more overhead than clock
      {-1, -1, -1, 1000, 100, 5000, 1000},    // a time per move is not a clock
      // Below ten seconds a tenth of the clock is kept, at least 200 ms, and 80 moves of the
      // lag that an increment under 10 ms does not pay for.
      {9999, 10, -1, -1, 0, 349, 4370},
      {5000, 10, -1, -1, 0, 179, 2245},
      {3000, 5, -1, -1, 0, 94, 1185},         // 600 ms kept
      {2000, 20, -1, -1, 0, 87, 1090},
      {1000, 10, -1, -1, 0, 39, 495},
      {1000, 5, -1, -1, 0, 18, 235},
      {1000, 10, 1, -1, 0, 750, 750},         // the last move before the control
      {900, 1000, -1, -1, 0, 655, 655},       // a second comes back after the move
      {500, 100000, 5, -1, 0, 325, 325},      // the target never exceeds the reserve
      {300, 10, -1, -1, 0, 13, 85},
      {200, 10, -1, -1, 0, 0, 0},
      // Where the clock keeps too little for a budget of its own, half the increment is
      // spent, not its last 10 ms, within 85 % of the clock less 100 ms.
      {300, 1000, -1, -1, 0, 155, 155},
      {250, 100, -1, -1, 0, 50, 50},
      {150, 1000, -1, -1, 0, 27, 27},
      {150, 30, -1, -1, 0, 15, 15},
      {150, 10, -1, -1, 0, 0, 0},
      {100, 1000, -1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TimeBudget b = time_budget(c.time, c.inc, c.movestogo, c.movetime, c.overhead);
    const std::string what = std::to_string(c.time) + "+" + std::to_string(c.inc) + " movestogo " +
                             std::to_string(c.movestogo) + " movetime " + std::to_string(c.movetime) +
                             " overhead " + std::to_string(c.overhead);
    EXPECT_TRUE(b.time_limited) << what;
    EXPECT_EQ(b.target_time, c.target) << what;
    EXPECT_EQ(b.max_time, c.max) << what;
  }
}

// What a game relies on: a budget never reaches into the last part of the clock (the margin
// on any clock, the cushion where the increment does not pay for the lag), a clock down to
// its cushion never plans more than its increment less the lag (or it would sink on every
// move), a budget never shrinks as the clock grows, and the target stays within the limit.
// Move Overhead is a clock that much shorter.
TEST(TimeBudget, NeverSpendsTheLastOfTheClock) {
  for (int inc : {-1, 0, 1, 5, 10, 20, 100, 250, 1000, 5000, 30000})
    for (int movestogo : {-1, 1, 2, 3, 25})
      for (int overhead : {0, 30, 100}) {
        TimeBudget last{};
        for (int time = 0; time <= 12000; time += 7) {
          const TimeBudget b = time_budget(time, inc, movestogo, -1, overhead);
          const std::string what = std::to_string(time) + "+" + std::to_string(inc) + " movestogo " +
                                   std::to_string(movestogo) + " overhead " + std::to_string(overhead);
          const int clock = std::max(time - overhead, 0);
          ASSERT_LE(b.max_time, std::max(clock - CLOCK_MARGIN_MS, 0)) << what;
          if (inc <= CLOCK_LAG_MS) {
            ASSERT_LE(b.max_time, std::max(clock - clock_cushion(inc), 0)) << what;
          }
          if (clock * 95 / 100 <= clock_cushion(inc)) {
            ASSERT_LE(b.max_time, std::max(inc - CLOCK_LAG_MS, 0)) << what;
          }
          ASSERT_LE(b.target_time, b.max_time) << what;
          ASSERT_GE(b.target_time, last.target_time) << what;
          ASSERT_GE(b.max_time, last.max_time) << what;
          const TimeBudget shorter = time_budget(clock, inc, movestogo, -1, 0);
          ASSERT_EQ(b.target_time, shorter.target_time) << what;
          ASSERT_EQ(b.max_time, shorter.max_time) << what;
          last = b;
        }
      }
}

class ScriptedInput : public CommandInput {
 public:
  explicit ScriptedInput(std::vector<std::string> lines) : lines_(lines.begin(), lines.end()) {}
  bool input_waiting() override { return !lines_.empty(); }
  bool read_command(std::vector<std::string_view>& tokens) override {
    if (lines_.empty()) return false;
    current_ = lines_.front();
    lines_.pop_front();
    tokens.clear();
    std::size_t i = 0;
    while (i < current_.size()) {
      while (i < current_.size() && current_[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < current_.size() && current_[i] != ' ') ++i;
      if (i > start) tokens.emplace_back(current_.data() + start, i - start);
    }
    return true;
  }
  std::size_t left() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;
  std::string current_;
};

struct PollCase {
  std::vector<std::string> lines;
  int wait_for_stop;
  int want_stop, want_quit, want_ponderhit, want_wait;
  std::size_t want_left;
};

TEST(CheckTime, InputDuringTheSearch) {
  const PollCase cases[] = {
      {{"isready", "position startpos", "go depth 3"}, 1, 0, 0, 0, 1, 0},  // dropped, all read
      {{"stop"}, 1, 1, 0, 0, 0, 0},
      {{"stop now"}, 1, 0, 0, 0, 1, 0},                                     // wrong token count
      {{"ponderhit"}, 1, 0, 0, 1, 0, 0},
      {{"ponderhit"}, 0, 0, 0, 0, 0, 0},                                    // not pondering
      {{"quit"}, 0, 1, 1, 0, 0, 0},
      {{"isready", "stop", "quit"}, 1, 1, 0, 0, 0, 1},                      // reading ends at the stop
      {{"ponderhit", "stop"}, 1, 1, 0, 1, 0, 0},
      {{"", "Stop"}, 1, 0, 0, 0, 1, 0},                                     // case matters
  };
  for (const PollCase& c : cases) {
    SearchRig rig;
    ScriptedInput input(c.lines);
    rig.host.input = &input;
    auto& ctx = *rig.ctx;
    ctx.start_time = now_ms();
    ctx.limits.wait_for_stop = c.wait_for_stop;
    check_time(ctx);
    EXPECT_EQ(ctx.stop, c.want_stop) << c.lines[0];
    EXPECT_EQ(rig.host.quit_read, c.want_quit != 0) << c.lines[0];
    EXPECT_EQ(ctx.ponderhit, c.want_ponderhit) << c.lines[0];
    EXPECT_EQ(ctx.limits.wait_for_stop, c.want_wait) << c.lines[0];
    EXPECT_EQ(input.left(), c.want_left) << c.lines[0];
  }
}

TEST(CheckTime, EndOfInputEndsTheProgramAfterTheSearch) {
  struct ClosedInput : CommandInput {
    bool input_waiting() override { return true; }
    bool read_command(std::vector<std::string_view>&) override { return false; }
  } input;
  struct Case { int wait_for_stop, depth_limited, time_limited, want_stop; };
  const Case cases[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (const Case& c : cases) {
    SearchRig rig;
    rig.host.input = &input;
    rig.ctx->start_time = now_ms();
    rig.ctx->limits.wait_for_stop = c.wait_for_stop;
    rig.ctx->limits.depth_limited = c.depth_limited;
    rig.ctx->limits.budget.time_limited = c.time_limited;
    rig.ctx->limits.budget.target_time = rig.ctx->limits.budget.max_time = 100000;
    check_time(*rig.ctx);
    EXPECT_EQ(rig.ctx->stop, c.want_stop) << c.wait_for_stop << c.depth_limited << c.time_limited;
    EXPECT_TRUE(rig.host.input_ended);
  }
}

TEST(CheckTime, ClockRules) {
  struct Case {
    int elapsed, target, max, wait, ponderhit, root_move, dropped, last_dropped;
    int want_stop;
    int depth = 2;
    std::uint64_t nodes = 0;
  };
  const Case cases[] = {
      {1000, 5000, 1000, 0, 0, 3, 0, 0, 1},   // the absolute limit
      {1000, 5000, 1000, 1, 0, 3, 0, 0, 0},   // never while waiting for stop
      {999, 500, 2000, 0, 0, 0, 0, 0, 0},     // the target alone stops nothing...
      {999, 500, 2000, 0, 1, 0, 0, 0, 1},     // ...unless ponderhit came
      {999, 500, 2000, 0, 1, 2, 0, 0, 0},
      {999, 500, 2000, 0, 1, 0, 1, 0, 0},
      {999, 500, 2000, 0, 1, 0, 0, 1, 0},
      // The first iteration is cut by the clock only after its first few thousand nodes.
      {10, 0, 0, 0, 0, 0, 0, 0, 0, 1, FIRST_ITERATION_NODES - 1},
      {10, 0, 0, 0, 0, 0, 0, 0, 1, 1, FIRST_ITERATION_NODES},
      {10, 0, 0, 0, 1, 0, 0, 0, 0, 1, 100},
  };
  for (const Case& c : cases) {
    SearchRig rig;
    auto& ctx = *rig.ctx;
    ctx.start_time = now_ms() - c.elapsed;
    ctx.limits.budget.time_limited = 1;
    ctx.limits.budget.target_time = c.target;
    ctx.limits.budget.max_time = c.max;
    ctx.limits.wait_for_stop = c.wait;
    ctx.ponderhit = c.ponderhit;
    ctx.root_move_number = c.root_move;
    ctx.score_dropped = c.dropped;
    ctx.last_score_dropped = c.last_dropped;
    ctx.root_depth = c.depth;
    ctx.nodes.store(c.nodes);
    check_time(ctx);
    EXPECT_EQ(ctx.stop, c.want_stop) << c.elapsed << " " << c.target << " " << c.max;
  }
}

TEST(CheckTime, HelpersStopOnTheSharedState) {
  SearchRig rig;
  auto& ctx = *rig.ctx;
  ctx.thread_index = 1;
  ScriptedInput input({"stop"});
  rig.host.input = &input;
  rig.shared.state.store(SearchShared<Board>::SEARCH);
  check_time(ctx);
  EXPECT_EQ(ctx.stop, 0);
  EXPECT_EQ(input.left(), 1u) << "helpers never read input";
  rig.shared.state.store(SearchShared<Board>::STOP);
  check_time(ctx);
  EXPECT_EQ(ctx.stop, 1);
}

}  // namespace search_timeman_test
}  // namespace quenfel::testing
