// The natural pace of a level as a function of the go command and the position's key: which
// searches wait, and for how long.
#include "shell/pace.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/go.h"

namespace shell_pace_test {

using quenfel::SearchLimits;
using quenfel::shell::PACE_HIGH_PERCENT;
using quenfel::shell::PACE_LOW_PERCENT;
using quenfel::shell::pace_ms;
using quenfel::shell::parse_go;

SearchLimits limits_of(const std::string& line, int move_overhead = 0) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  const std::vector<std::string_view> tokens(words.begin(), words.end());
  return parse_go(tokens, true, nullptr, move_overhead);
}

// Only a clock of ten seconds or more, with no other limit, is paced (White to move).
TEST(NaturalPace, OnlyAClockWithoutOtherLimitsIsPaced) {
  struct Case { const char* line; int overhead; bool paced; };
  const Case cases[] = {
      {"go wtime 60000 btime 60000", 0, true},
      {"go wtime 10000 btime 1000 winc 100 binc 100", 0, true},  // the shortest clock paced
      {"go ponder wtime 60000 btime 60000", 0, true},  // waits from the go once the ponderhit comes
      {"go wtime 60000 btime 60000 searchmoves e2e4 d2d4", 0, true},
      {"go wtime 9999 btime 60000 winc 5000", 0, false},  // a short clock: the move comes at once
      {"go wtime 10050 btime 60000", 100, false},         // short once Move Overhead is off
      {"go wtime 60000 btime 60000 depth 8", 0, false},
      {"go wtime 60000 btime 60000 nodes 50000", 0, false},
      {"go wtime 60000 btime 60000 mate 3", 0, false},
      {"go movetime 5000 wtime 60000", 0, false},  // a fixed time wins over the clock
      {"go movetime 5000", 0, false},
      {"go btime 60000", 0, false},                // no clock for the side to move
      {"go infinite", 0, false},
      {"go depth 10", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pace_ms(limits_of(c.line, c.overhead), 12345) > 0, c.paced) << c.line;
}

// The wait is a share of the target, never past it, the same for the same position, spread
// over many values, and more often short than long.
TEST(NaturalPace, AShareOfTheTargetDrawnFromThePosition) {
  constexpr int DRAWS = 2000;
  for (const char* line : {"go wtime 10000 btime 10000 winc 100 binc 100", "go wtime 60000 btime 60000",
                           "go wtime 180000 btime 180000 winc 2000 binc 2000", "go wtime 600000 btime 600000"}) {
    const SearchLimits limits = limits_of(line);
    const long long target = limits.budget.target_time;
    const long long middle = target * (PACE_LOW_PERCENT + PACE_HIGH_PERCENT) / 200;
    std::set<int> seen;
    int short_waits = 0;
    for (std::uint64_t k = 1; k <= DRAWS; ++k) {
      const std::uint64_t key = k * 0x9E3779B97F4A7C15ull;
      const int pace = pace_ms(limits, key);
      EXPECT_GE(pace, target * PACE_LOW_PERCENT / 100) << line;
      EXPECT_LE(pace, target) << line;
      EXPECT_EQ(pace, pace_ms(limits, key)) << line;
      seen.insert(pace);
      short_waits += pace < middle;
    }
    EXPECT_GT(seen.size(), 200u) << line;
    EXPECT_GT(short_waits, DRAWS * 6 / 10) << line;
    EXPECT_LT(short_waits, DRAWS * 8 / 10) << line;
  }
}

}  // namespace shell_pace_test
