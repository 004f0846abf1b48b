// check_time: input read while searching (only stop, ponderhit and quit count) and the
// clock rules; helpers stop on the shared state.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace {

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
    rig.shared.input = &input;
    auto& ctx = *rig.ctx;
    ctx.start_time = now_ms();
    ctx.wait_for_stop = c.wait_for_stop;
    check_time(ctx);
    EXPECT_EQ(ctx.stop, c.want_stop) << c.lines[0];
    EXPECT_EQ(ctx.quit, c.want_quit) << c.lines[0];
    EXPECT_EQ(ctx.ponderhit, c.want_ponderhit) << c.lines[0];
    EXPECT_EQ(ctx.wait_for_stop, c.want_wait) << c.lines[0];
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
    rig.shared.input = &input;
    rig.ctx->start_time = now_ms();
    rig.ctx->wait_for_stop = c.wait_for_stop;
    rig.ctx->depth_limited = c.depth_limited;
    rig.ctx->time_limited = c.time_limited;
    rig.ctx->target_time = rig.ctx->max_time = 100000;
    check_time(*rig.ctx);
    EXPECT_EQ(rig.ctx->stop, c.want_stop) << c.wait_for_stop << c.depth_limited << c.time_limited;
    EXPECT_EQ(rig.ctx->quit, 1);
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
    ctx.time_limited = 1;
    ctx.target_time = c.target;
    ctx.max_time = c.max;
    ctx.wait_for_stop = c.wait;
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
  rig.shared.input = &input;
  rig.shared.state.store(SearchShared<Board>::SEARCH);
  check_time(ctx);
  EXPECT_EQ(ctx.stop, 0);
  EXPECT_EQ(input.left(), 1u) << "helpers never read input";
  rig.shared.state.store(SearchShared<Board>::STOP);
  check_time(ctx);
  EXPECT_EQ(ctx.stop, 1);
}

}  // namespace
}  // namespace quenfel::testing
