#include <gtest/gtest.h>

#include "bitboard/support.h"

namespace quenfel::bitboard::test {
namespace slow_perft_bitboard_test {

// The deep counts of the reference table (above five million nodes each).
TEST(BitboardPerftSlow, DeepReferenceCounts) {
  for (const PerftCase& c : perft_cases()) {
    if (c.nodes <= 5000000) continue;
    Position pos = position_from(c.fen);
    EXPECT_EQ(perft(pos, c.depth), c.nodes) << c.name << " depth " << c.depth;
  }
}

}  // namespace slow_perft_bitboard_test
}  // namespace quenfel::bitboard::test
