// Inputs that once crashed, hung or overflowed, each with the answer it must get now.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "robust.h"
#include "shell/linereader.h"
#include "uci/engine_process.h"

namespace robust_regression_test {

struct Case {
  const char* name;
  std::string input;
  bool end_input;  // close standard input after it; the program must then end by itself
};

// Sanitizer reports go to standard error, so the builds with sanitizers also catch
// overflows that a release build would survive silently.
const Case CASES[] = {
    // The end of input met while the last line (no newline) was read: a search that only
    // stop can end must end there, and so must the program.
    {"infinite search, last line without newline", "position startpos\ngo infinite\n(", true},
    {"ponder search, last line without newline", "go ponder\nponder", true},
    {"infinite search from a command, then a partial line", "go infinite\nst", true},
    // A clock of weeks: the fractions of the target time between iterations overflowed 32 bits.
    {"clock of weeks with a depth", "go wtime 99999999999999999999 btime 99999999999999999999 depth 3\n", false},
    {"increment of weeks with a depth", "go wtime 2147483647 winc 2147483647 movestogo 1 depth 3\n", false},
    {"movetime of weeks with a depth", "go movetime 2147483647 depth 3\n", false},
};

class Regression : public ::testing::TestWithParam<const char*> {};

TEST_P(Regression, CasesThatOnceFailed) {
  ASSERT_TRUE(robust::program_exists(GetParam())) << GetParam() << " is not built";
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    uci_test::EngineProcess e("", GetParam());
    e.send_raw(c.input);
    if (c.end_input) e.close_stdin();
    bool complete = false;
    e.read_until("bestmove", 20000, &complete);
    EXPECT_TRUE(complete) << "no bestmove";
    if (!c.end_input) e.send("quit");
    int status = -1;
    EXPECT_TRUE(e.wait_exit(10000, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(e.error_output(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Regression, ::testing::Values("quenfel32", "quenfel64"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The reader's side of the first cases: the end of input found while the last line was
// read still counts as waiting input, so the search's poll reads it and sees the end.
TEST(InputQueueEnd, EndMetWithTheLastLineIsWaitingUntilRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = "go infinite\n(";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  quenfel::shell::InputQueue r(fds[0], true, nullptr);
  std::vector<std::string_view> tokens;
  ASSERT_TRUE(r.read_command(tokens));
  ASSERT_TRUE(r.read_command(tokens));
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], "(");
  for (int i = 0; i < 5000 && !r.input_waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(r.input_waiting());
  EXPECT_FALSE(r.read_command(tokens));
  EXPECT_FALSE(r.input_waiting());
}

}  // namespace robust_regression_test
