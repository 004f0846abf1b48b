// What bounds one search, handed over whole by whoever starts it (the shell's go, the bench,
// the tests): a depth, a node count, a mate distance, the clock's two budgets, a weaker
// level, the root moves to search and how many lines. Whichever limit comes first ends it.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel {

// The clock's budgets of one move (search/time.h draws them): target_time is the normal time
// of a move, checked between iterations and, after a ponderhit, at every poll; max_time is
// the absolute limit, checked at every poll.
struct TimeBudget {
  bool time_limited = false;
  int target_time = 0;  // ms
  int max_time = 0;     // ms
  int clock = -1;       // ms on the clock they were drawn from, Move Overhead taken off;
                        // -1: a fixed time per move, or no clock
};

struct SearchLimits {
  // The best move waits for stop or ponderhit (go infinite, go ponder); cleared by them.
  bool wait_for_stop = false;
  bool depth_limited = false;
  int depth_limit = 0;  // plies
  TimeBudget budget;
  std::uint64_t node_limit = 0;  // the nodes of all threads together; 0 = none
  int mate_limit = 0;            // a mate in this many moves or fewer ends it; 0 = none
  // A weaker level (search/strength.h): the nodes a move may take (all threads; the first
  // iteration always ends) and the largest random bonus of a root move; both 0 at full
  // strength.
  std::uint64_t strength_nodes = 0;
  int root_noise = 0;
  // Only these root moves (their 32-bit move words); none = every move.
  int root_move_count = 0;
  std::uint32_t root_moves[MAX_MOVES] = {};
  // The MultiPV count: principal variations searched, each excluding the root moves of the
  // ones before.
  int multipv_count = 1;
};

}  // namespace quenfel
