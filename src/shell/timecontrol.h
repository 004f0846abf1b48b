// The limits of one search as given by a go command, and the two time budgets drawn from
// the clock of the side to move. Pure functions, no engine state.
#pragma once
#include <string_view>
#include <vector>

namespace quenfel::shell {

// Plain decimal conversion of the leading digits, after an optional sign; text without
// digits reads as 0. Values beyond the 32-bit range saturate.
int parse_number(std::string_view text);

struct TimeBudget {
  bool time_limited = false;
  int target_time = 0;  // ms: the normal budget, checked between iterations and after ponderhit
  int max_time = 0;     // ms: the absolute limit
};

// Budgets for the side to move: time and inc are its clock and increment (negative = not
// given), movestogo the moves left to the control (-1 = not given), movetime a fixed time per
// move (-1 = not given). A fixed time wins over the clock; with neither there is no limit.
TimeBudget time_budget(int time, int inc, int movestogo, int movetime);

struct SearchLimits {
  int wait_for_stop = 0;  // go infinite / go ponder
  int depth_limited = 0;
  int depth_limit = 0;  // plies
  TimeBudget budget;
};

// Reads the limits of "go ..." (tokens[0] is "go"). A keyword given as the last token, with
// no value after it, counts as not given; every other token is also tried as a keyword, so
// a value that happens to read like one counts as one too. A negative wtime or btime counts
// as 0 (a clock that is not given stays no limit).
SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move);

}  // namespace quenfel::shell
