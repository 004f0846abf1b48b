#include "search/time.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace quenfel {

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimeBudget time_budget(int time, int inc, int movestogo, int movetime) {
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
    std::int64_t reserve = std::max<std::int64_t>(std::int64_t{time} * 95 / 100 - 1000, 0);
    std::int64_t total = reserve + std::int64_t{inc} * (movestogo - 1);
    std::int64_t target = std::min(total / movestogo, reserve);
    std::int64_t max = std::min(std::max(total * 50 / 100, target), reserve);
    b.time_limited = true;
    b.target_time = to_int(target);
    b.max_time = to_int(max);
  }
  return b;
}

}  // namespace quenfel
