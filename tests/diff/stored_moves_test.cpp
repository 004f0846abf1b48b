// Stored moves judged by both boards over random games (the judging is in stored.h).
#include <gtest/gtest.h>

#include "stored.h"

namespace quenfel::diffgen {
namespace diff_stored_moves_test {

TEST(DiffStoredMoves, ValidationAgreesOnWordsFromOtherPositions) {
  StoredCounts n;
  check_stored_moves(77, 160, 140, n);
  EXPECT_GE(n.positions, 10000);
  EXPECT_GT(n.valid_en_passant, 20);
  EXPECT_GT(n.valid_castling, 200);
  EXPECT_GT(n.valid_promotions, 200);
  EXPECT_GT(n.capture_word_on_ep_square, 0);
  EXPECT_GT(n.ep_word_on_occupied, 0);
}

// Chess960 games: castling words of other start positions (other castle homes) too.
TEST(DiffStoredMoves, Chess960ValidationAgreesOnWordsFromOtherPositions) {
  StoredCounts n;
  check_stored_moves(960, 200, 120, n, true);
  EXPECT_GE(n.positions, 10000);
  EXPECT_GT(n.valid_castling, 200);
  EXPECT_GT(n.valid_promotions, 50);
}

}  // namespace diff_stored_moves_test
}  // namespace quenfel::diffgen
