/*
 * Turns the words of a go command into search limits. parse_go gathers the numbers through
 * parse_number, with -1 marking a keyword not given, and picks the clock and increment of the side
 * to move. time_budget then turns those into the two times stored in the result.
 */
#include "shell/timecontrol.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quenfel::shell {

int parse_number(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at each digit keeps a long number from overflowing 64 bits. The cap is one above
    // INT_MAX so that -2147483648 can still be reached.
    if (value > std::int64_t{INT_MAX} + 1) value = std::int64_t{INT_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

TimeBudget time_budget(int time, int inc, int movestogo, int movetime) {
  TimeBudget b;
  // Also keeps the divisor below from being zero.
  if (movestogo <= 0 || movestogo > 25) movestogo = 25;
  if (inc < 0) inc = 0;
  // 64-bit intermediates: a clock of a few hours times 95 would not fit in 32 bits.
  auto to_int = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
  if (movetime >= 0) {
    b.time_limited = true;
    b.target_time = to_int(std::int64_t{movetime} * 500 / 100);
    b.max_time = to_int(std::int64_t{movetime} * 100 / 100);
  } else if (time >= 0) {
    // A clock of 1053 ms or less leaves 0 here, and both budgets are then 0 whatever the
    // increment.
    std::int64_t reserve = std::max<std::int64_t>(std::int64_t{time} * 95 / 100 - 1000, 0);
    std::int64_t total = reserve + std::int64_t{inc} * (movestogo - 1);
    std::int64_t target = std::min(total / movestogo, reserve);
    // With 60000 ms, 1000 ms increment and 25 moves: reserve 56000, total 80000, target 3200, max
    // 40000. With one move left, half the total is below the target, so max is raised to it.
    std::int64_t max = std::min(std::max(total * 50 / 100, target), reserve);
    b.time_limited = true;
    b.target_time = to_int(target);
    b.max_time = to_int(max);
  }
  return b;
}

SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move) {
  int depth = -1, wtime = -1, btime = -1, winc = -1, binc = -1, movestogo = -1, movetime = -1;
  SearchLimits limits;
  const std::size_t count = tokens.size();
  for (std::size_t i = 1; i < count; ++i) {
    std::string_view t = tokens[i];
    if (t == "infinite" || t == "ponder") {
      limits.wait_for_stop = 1;
      continue;
    }
    int* slot = t == "depth"       ? &depth
                : t == "wtime"     ? &wtime
                : t == "btime"     ? &btime
                : t == "winc"      ? &winc
                : t == "binc"      ? &binc
                : t == "movestogo" ? &movestogo
                : t == "movetime"  ? &movetime
                                   : nullptr;
    if (slot == nullptr || i + 1 >= count) continue;
    int value = parse_number(tokens[i + 1]);
    // A clock that has run below zero is an empty clock, not a missing one: the budget is 0
    // and the move comes after the first iteration, not after a search without end.
    if ((slot == &wtime || slot == &btime) && value < 0) value = 0;
    *slot = value;
  }
  int time = white_to_move ? wtime : btime;
  int inc = white_to_move ? winc : binc;
  limits.budget = time_budget(time, inc, movestogo, movetime);
  // Depth 0 still counts as a limit; a negative one counts as not given.
  limits.depth_limited = depth >= 0;
  limits.depth_limit = std::max(depth, 0);
  return limits;
}

}  // namespace quenfel::shell
