// The command loop template driven in-process: the option lines and options of the dialect
// without MultiPV (quenfel64's, here on the mailbox board), and the speed hook.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/boards.h"
#include "common/uci_answer.h"
#include "mailbox/board.h"
#include "shell/linereader.h"
#include "shell/uci.h"

namespace shell_engine_test {

using namespace quenfel;

template <class B> struct Harness {
  shell::Engine<B> engine;
  std::FILE* out = std::tmpfile();
  int fds[2];
  std::unique_ptr<shell::InputQueue> input;

  explicit Harness(const shell::Dialect& dialect = shell::QUENFEL32_DIALECT) : engine(dialect) {
    quenfel::testing::init_boards();
    EXPECT_EQ(::pipe(fds), 0);
    input = std::make_unique<shell::InputQueue>(fds[0], true, out);
    shell::startup(engine, *input, out);
  }
  ~Harness() {
    shell::shutdown(engine);
    std::fclose(out);
  }
  // Runs the commands to the end of the input and returns everything printed.
  std::string run(const std::string& commands) {
    EXPECT_EQ(::write(fds[1], commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    ::close(fds[1]);
    shell::command_loop(engine, *input, *engine.main, true);
    std::fflush(out);
    std::rewind(out);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
    return text;
  }
};

TEST(Engine, WithoutMultiPvOnlyHashAndThreadsAreOptions) {
  Harness<MailboxBoard> h(shell::QUENFEL64_DIALECT);
  std::string text = h.run(
      "uci\n"
      "setoption name MultiPV value 4\n"
      "setoption name Ponder value false\n"
      "setoption name Hash value 5000\n"
      "setoption name Threads value 3\n"
      "uci\n");
  using quenfel::testing::joined, quenfel::testing::uci_answer, quenfel::testing::with_default;
  const std::vector<std::string> answer = uci_answer("quenfel64");
  EXPECT_EQ(text, joined(answer) +
                      "info string no option named MultiPV\n"
                      "info string Hash takes 16 to 512, not 5000: it is set to 512\n" +
                      joined(with_default(with_default(answer, "Hash", "512"), "Threads", "3")));
  EXPECT_EQ(h.engine.options.multipv_count, 1);
  EXPECT_TRUE(h.engine.quit);  // the end of input ends the loop as quit does
}

std::vector<int> speed_depths;

// Without the hook speed is an unknown command; with it every speed line reaches the hook,
// with -1 for a depth it cannot read (the hook then says what it needs).
TEST(Engine, SpeedIsACommandOnlyWhereTheHookIsSet) {
  {
    Harness<MailboxBoard> h;
    EXPECT_EQ(h.run("speed 3\nisready\n"), "info string unknown command: speed\nreadyok\n");
  }
  Harness<MailboxBoard> h(shell::QUENFEL64_DIALECT);
  h.engine.speed = [](shell::Engine<MailboxBoard>&, SearchContext<MailboxBoard>&, int depth) {
    speed_depths.push_back(depth);
  };
  EXPECT_EQ(h.run("speed\nspeed 2 3\nspeed x\nspeed 4\n"), "");
  EXPECT_EQ(speed_depths, (std::vector<int>{-1, -1, -1, 4}));
}

TEST(Engine, ContextStartsReadyForAStopBeforeAnySearch) {
  Harness<MailboxBoard> h;
  auto& ctx = *h.engine.main;
  EXPECT_EQ(ctx.thread_index, 3);
  EXPECT_EQ(ctx.best_score, NO_SCORE);
  EXPECT_EQ(ctx.poll_countdown, shell::QUENFEL32_DIALECT.poll_interval);
  EXPECT_TRUE(ctx.limits.wait_for_stop);
  EXPECT_EQ(ctx.pos.sideToMove, WHITE);
  EXPECT_EQ(ctx.pos.ply, 0);
  ASSERT_TRUE(ctx.material_table && ctx.pawn_table);
  EXPECT_EQ(ctx.shared, &h.engine.shared);
  EXPECT_EQ(h.engine.shared.tt, &h.engine.tt);
}

// The option set by its two-word name reaches the budget of the next search: the mover's
// clock less the overhead.
TEST(Engine, MoveOverheadComesOffTheMoversClock) {
  struct Case { const char* commands; int target, max; };
  const Case cases[] = {
      {"position startpos\ngo depth 1 wtime 60000 btime 1000\n", 2240, 28000},
      {"setoption name Move Overhead value 100\nposition startpos\ngo depth 1 wtime 60000 btime 1000\n", 2236,
       27952},
      {"setoption name Move Overhead value 100\nposition startpos moves e2e4\ngo depth 1 wtime 1000 btime 60000\n",
       2236, 27952},
      {"setoption name Move Overhead value 5000\nposition startpos\ngo depth 1 wtime 3000 winc 1000\n", 0, 0},
  };
  for (const Case& c : cases) {
    Harness<MailboxBoard> h;
    h.run(c.commands);
    const TimeBudget& budget = h.engine.main->limits.budget;
    EXPECT_EQ(budget.time_limited, true) << c.commands;
    EXPECT_EQ(budget.target_time, c.target) << c.commands;
    EXPECT_EQ(budget.max_time, c.max) << c.commands;
  }
}

}  // namespace shell_engine_test
