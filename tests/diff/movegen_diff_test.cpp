// Move generation of the two boards compared position by position over random games (the
// comparison is in compare.h), and the agreement of their hash keys.
#include <gtest/gtest.h>

#include "compare.h"

namespace quenfel::diffgen {
namespace diff_movegen_diff_test {

TEST(DiffMovegen, RandomGamesGiveTheSameMovesAndAnswers) {
  Counts n;
  check_random_games(20240611, 240, 160, n);
  EXPECT_GE(n.positions, 10000);
  // The games reach the cases that matter.
  EXPECT_GT(n.in_check, 500);
  EXPECT_GT(n.double_check, 10);
  EXPECT_GT(n.quiet_checks, 3000);
  EXPECT_GT(n.en_passant, 100);
  EXPECT_GT(n.castling, 500);
  EXPECT_GT(n.promotions, 500);
  EXPECT_GT(n.repeated_keys, 100);
}

// The same from Chess960 positions (the start positions and middlegames of the perft data),
// by the Chess960 rules.
TEST(DiffMovegen, Chess960RandomGamesGiveTheSameMovesAndAnswers) {
  Counts n;
  check_random_games(960, 270, 120, n, true);
  EXPECT_GE(n.positions, 10000);
  EXPECT_GT(n.in_check, 500);
  EXPECT_GT(n.quiet_checks, 3000);
  EXPECT_GT(n.castling, 1000);
  EXPECT_GT(n.promotions, 100);
}

}  // namespace diff_movegen_diff_test
}  // namespace quenfel::diffgen
