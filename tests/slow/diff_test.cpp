// The differential checks of tests/diff at a larger scale: over a million and a half
// positions of random games, stored moves from a third of a million positions, and most of
// a million damaged FENs. Takes about a minute and a half.
#include <gtest/gtest.h>

#include "diff/compare.h"
#include "diff/damage.h"
#include "diff/stored.h"

namespace quenfel::diffgen {
namespace slow_diff_test {

TEST(SlowDiff, ManyRandomGames) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    Counts n;
    check_random_games(seed * 1000003u, 1500, 250, n);
    EXPECT_GT(n.positions, 250000);
    if (HasFailure()) return;
  }
}

TEST(SlowDiff, ManyStoredMoves) {
  StoredCounts n;
  check_stored_moves(78, 2000, 200, n);
  EXPECT_GT(n.positions, 300000);
}

TEST(SlowDiff, ManyDamagedPositions) {
  int damaged = 0, accepted = 0;
  check_damaged_fens(6, 1500, 200, 10, damaged, accepted);
  EXPECT_GT(damaged, 500000);
}

}  // namespace slow_diff_test
}  // namespace quenfel::diffgen
