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
  if (movestogo <= 0 || movestogo > 25) movestogo = 25;
  if (inc < 0) inc = 0;
  // 64-bit intermediates: a clock of a few hours times 95 would not fit in 32 bits.
  auto to_int = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
  if (movetime >= 0) {
    b.time_limited = true;
    b.target_time = to_int(std::int64_t{movetime} * 500 / 100);
    b.max_time = to_int(std::int64_t{movetime} * 100 / 100);
  } else if (time >= 0) {
    const std::int64_t clock = std::max<std::int64_t>(std::int64_t{time} - std::max(move_overhead, 0), 0);
    // A second is kept back from a clock of ten seconds or more; a shorter clock keeps a
    // tenth of itself, but never less than the cushion.
    const std::int64_t kept =
        std::min<std::int64_t>(CLOCK_RESERVE_MS, std::max<std::int64_t>(clock / 10, clock_cushion(inc)));
    std::int64_t reserve = std::max<std::int64_t>(clock * 95 / 100 - kept, 0);
    std::int64_t total = reserve + std::int64_t{inc} * (movestogo - 1);
    std::int64_t target = std::min(total / movestogo, reserve);
    std::int64_t max = std::min(std::max(total * 50 / 100, target), reserve);
    // A clock too short for a budget of its own (under a second) that an increment refills
    // spends half of that increment, not the increment's last CLOCK_LAG_MS, and within 85 %
    // of the clock less the margin. From a second on the reserve is the larger, and the
    // share changes nothing.
    const std::int64_t share = std::min<std::int64_t>(std::min(inc / 2, inc - CLOCK_LAG_MS),
                                                      clock * 85 / 100 - CLOCK_MARGIN_MS);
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
