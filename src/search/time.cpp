#include "search/time.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace quenfel {

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimeBudget time_budget(int time, int inc, int movestogo, int movetime, int move_overhead) {
  TimeBudget b;
  if (movestogo <= 0 || movestogo > MOVES_TO_GO) movestogo = MOVES_TO_GO;
  if (inc < 0) inc = 0;
  // 64-bit intermediates: a clock of a few hours times 95 would not fit in 32 bits.
  auto to_int = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
  if (movetime >= 0) {
    b.time_limited = true;
    b.target_time = to_int(std::int64_t{movetime} * MOVETIME_TARGET_FACTOR);
    b.max_time = movetime;
  } else if (time >= 0) {
    const std::int64_t clock = std::max<std::int64_t>(std::int64_t{time} - std::max(move_overhead, 0), 0);
    const std::int64_t kept = std::min<std::int64_t>(
        CLOCK_RESERVE_MS, std::max<std::int64_t>(clock / SHORT_CLOCK_KEPT_DIVISOR, clock_cushion(inc)));
    std::int64_t reserve = std::max<std::int64_t>(clock * CLOCK_USED_PERCENT / 100 - kept, 0);
    std::int64_t total = reserve + std::int64_t{inc} * (movestogo - 1);
    std::int64_t target = std::min(total / movestogo, reserve);
    std::int64_t max = std::min(std::max(total * MAX_TIME_PERCENT / 100, target), reserve);
    // The share of the increment matters only where the reserve is smaller (a clock under a
    // second); never its last CLOCK_LAG_MS, so that a clock at the bottom does not sink on the lag.
    const std::int64_t spent =
        std::min<std::int64_t>(std::int64_t{inc} * INCREMENT_SPENT_PERCENT / 100, inc - CLOCK_LAG_MS);
    const std::int64_t share = std::min(spent, clock * BOTTOM_CLOCK_PERCENT / 100 - CLOCK_MARGIN_MS);
    target = std::max(target, share);
    max = std::max(max, target);
    b.time_limited = true;
    b.target_time = to_int(target);
    b.max_time = to_int(max);
    b.clock = to_int(clock);
  }
  return b;
}

}  // namespace quenfel
