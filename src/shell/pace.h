// The natural pace of a level. A level's search spends only its level's nodes, a few
// milliseconds, whatever the clock; a person at the board takes time over a move, and so do
// Stockfish's levels, which search on their clock. With UCI_LimitStrength and Natural Pace on,
// a move on a clock is therefore given no sooner than a share of the time that full strength
// would plan for it (the budget's target): from PACE_LOW_PERCENT to PACE_HIGH_PERCENT of it,
// drawn from the position's key, so that the same position always takes the same time and
// two positions seldom do. The square of the draw is taken, so that quick moves are more
// common than long thoughts, as at the board. The move never waits past the target, and not
// at all on a short clock (under PACE_CLOCK_MS), with a single legal move, or without a clock:
// go movetime, depth, nodes, mate and infinite give their move as soon as the search has it.
// The wait reads the input and uses no processor: stop and quit give the move at once,
// isready is answered, and after go ponder the wait runs from the go, so that the time
// spent pondering counts as time spent thinking.
#pragma once
#include <cstdint>

#include "search/limits.h"
#include "search/strength.h"

namespace quenfel::shell {

inline constexpr int PACE_CLOCK_MS = 10000;
inline constexpr int PACE_LOW_PERCENT = 20;
inline constexpr int PACE_HIGH_PERCENT = 100;

// The time at which a level's move is given at the soonest, in ms from the start of its
// search (key: the position's), for a search with more than one legal move; 0: at once.
constexpr int pace_ms(const SearchLimits& limits, std::uint64_t key) {
  const TimeBudget& b = limits.budget;
  if (!b.time_limited || b.clock < PACE_CLOCK_MS || limits.depth_limited || limits.node_limit != 0 ||
      limits.mate_limit != 0)
    return 0;
  constexpr std::uint64_t PACE_SALT = 0x7061636500000001ull;
  const auto draw = static_cast<std::int64_t>(mixed_bits(key, PACE_SALT) % 1001);  // 0..1000
  const std::int64_t per_million =
      PACE_LOW_PERCENT * std::int64_t{10000} + (PACE_HIGH_PERCENT - PACE_LOW_PERCENT) * draw * draw / 100;
  return static_cast<int>(std::int64_t{b.target_time} * per_million / 1000000);
}

}  // namespace quenfel::shell
