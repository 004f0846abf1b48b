#include <gtest/gtest.h>

#include "bitboard/support.h"

namespace quenfel::bitboard::test {
namespace bitboard_perft_test {

// The published leaf counts up to about five million nodes; the deeper ones run in the
// slow suite.
TEST(BitboardPerft, ReferenceCounts) {
  for (const PerftCase& c : perft_cases()) {
    if (c.nodes > 5000000) continue;
    Position pos = position_from(c.fen);
    ASSERT_EQ(pos.ply, 0) << c.fen;
    EXPECT_EQ(perft(pos, c.depth), c.nodes) << c.name << " depth " << c.depth;
  }
}

// The search's way of walking the tree: evasions in check, otherwise captures and quiet
// moves filtered by the picker's legality test.
template <int Us> std::uint64_t split_perft(Position& pos, int depth) {
  constexpr int Them = opposite(Us);
  Move moves[MAX_MOVES];
  const bool checked = in_check<Us>(pos);
  int n;
  if (checked) {
    n = gen_evasions<Us>(pos, moves);
  } else {
    n = gen_captures<Us>(pos, moves);
    n += gen_quiets<Us>(pos, moves + n);
  }
  std::uint64_t total = 0;
  for (int i = 0; i < n; ++i) {
    if (!checked && !pseudo_legal_is_legal<Us>(pos, moves[i])) continue;
    UndoRecord undo;
    make_move<Us>(pos, undo, moves[i]);
    total += depth < 2 ? 1 : split_perft<Them>(pos, depth - 1);
    unmake_move<Us>(pos, undo, moves[i]);
  }
  return total;
}

TEST(BitboardPerft, EvasionsAndLegalityTestGiveTheSameCounts) {
  for (const PerftCase& c : perft_cases()) {
    if (c.nodes > 3000000) continue;
    Position pos = position_from(c.fen);
    const std::uint64_t n = with_colour(pos.sideToMove, [&]<int Us> { return split_perft<Us>(pos, c.depth); });
    EXPECT_EQ(n, c.nodes) << c.name << " depth " << c.depth;
  }
}

}  // namespace bitboard_perft_test
}  // namespace quenfel::bitboard::test
