// Forced mates in 1 to 4 moves for both colours, among them mates by promotion, castling
// and en passant. Each position was checked with an independent engine; the lists of first
// moves are complete for the shortest mate.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace search_mate_test {

struct MateCase {
  const char* fen;
  int moves;                        // mate in this many moves
  std::vector<std::string> firsts;  // every first move of a shortest mate
};

const MateCase MateCases[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1, {"d1d8"}},
    {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1, {"d8d1"}},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 1, {"h5f7"}},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", 1, {"d8h4"}},
    {"6rk/6pp/8/6N1/8/8/8/6K1 w - -", 1, {"g5f7"}},
    {"6k1/pp3ppp/8/8/8/1q6/PP3PPP/3R2K1 b - -", 1, {"b3d1"}},
    {"6k1/5p1p/6p1/8/8/8/1B3PPP/3Q2K1 w - -", 1, {"d1d8"}},
    // promotion
    {"7k/5P2/6K1/8/8/8/8/8 w - -", 1, {"f7f8q", "f7f8r"}},
    {"8/8/8/8/8/6k1/5p2/7K b - -", 1, {"f2f1q", "f2f1r"}},
    // castling is the only mate: the king on g1 (g8) takes the last flight square
    {"8/8/8/4Q3/8/5k1P/8/4K2R w K -", 1, {"e1g1"}},
    {"4k2r/8/5K1p/8/4q3/8/8/8 b k -", 1, {"e8g8"}},
    // en passant with discovered check along the opened file
    {"3rkr2/5p2/1N6/3pP3/8/8/8/4R1K1 w - d6", 1, {"e5d6"}},
    {"4r1k1/8/8/8/3Pp3/1n6/5P2/3RKR2 b - d3", 1, {"e4d3"}},
    {"k7/8/2K5/8/8/8/8/7R w - -", 2, {"c6b6", "c6c7"}},
    {"k7/8/8/2K5/8/8/8/6R1 w - -", 2, {"c5b6"}},
    {"8/8/8/8/8/8/k1K5/7R w - -", 2, {"c2c3", "h1h3"}},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 2, {"d5f6"}},
    {"7K/8/8/5k2/8/8/8/r7 b - -", 2, {"f5g6"}},
    {"6K1/8/5k2/8/8/8/8/q7 b - -", 2, {"a1h1", "a1a7"}},
    {"8/8/8/8/8/8/1R6/k1K5 w - -", 3, {"b2b3"}},
    {"7k/8/8/8/8/8/1R6/1R4K1 w - -", 3, {"b2b7", "b2g2"}},
    // under-promotion or promotion, then mate with the knight's help
    {"8/6P1/5K1k/6N1/8/8/8/8 w - -", 3, {"g7g8r", "g7g8q"}},
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", 3, {"f8c5"}},
    {"1r4k1/1r6/8/8/8/8/8/6K1 b - -", 3, {"b7b2"}},
    {"8/8/8/8/8/2k5/8/2K4Q w - -", 4, {"h1d5", "h1e4"}},
    {"2k4q/8/2K5/8/8/8/8/8 b - -", 4, {"h8e5", "h8d4"}},
};

bool checkmated(Position& pos) {
  Move list[MAX_MOVES];
  if (pos.sideToMove == WHITE) return mailbox::in_check<WHITE>(pos) && mailbox::legal_moves<WHITE>(pos, list) == 0;
  return mailbox::in_check<BLACK>(pos) && mailbox::legal_moves<BLACK>(pos, list) == 0;
}

TEST(Mates, DepthLimitedSearchFindsTheShortestMate) {
  for (const MateCase& c : MateCases) {
    SearchRig rig;
    ASSERT_TRUE(rig.set(c.fen)) << c.fen;
    rig.go(2 * c.moves + 1);
    const int score = rig.ctx->best_score;
    EXPECT_GT(score, MATE_BOUND) << c.fen;
    EXPECT_EQ(score, MATE - (2 * c.moves - 1)) << c.fen;
    EXPECT_EQ(mate_moves(score), c.moves) << c.fen;
    const std::string best = text(rig.ctx->best_move);
    const std::set<std::string> firsts(c.firsts.begin(), c.firsts.end());
    EXPECT_TRUE(firsts.count(best)) << c.fen << " played " << best;
    if (c.moves == 1) {
      mailbox::UndoRecord undo;
      Position& pos = rig.pos();
      const Move m = rig.ctx->best_move;
      if (pos.sideToMove == WHITE) {
        mailbox::make_move<WHITE>(pos, undo, m);
        EXPECT_TRUE(checkmated(pos)) << c.fen;
        mailbox::unmake_move<WHITE>(pos, undo, m);
      } else {
        mailbox::make_move<BLACK>(pos, undo, m);
        EXPECT_TRUE(checkmated(pos)) << c.fen;
        mailbox::unmake_move<BLACK>(pos, undo, m);
      }
    }
  }
}

// The side being mated sees the mirror score and the negative move count.
TEST(Mates, TheDefenderSeesItsOwnMate) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("k7/8/1K6/8/8/8/8/7R b - -"));  // Kb8 is forced, then Rh8#
  rig.go(4);
  EXPECT_EQ(rig.ctx->best_score, -MATE + 2);
  EXPECT_EQ(shell::reported_score(shell::QUENFEL32_DIALECT, rig.ctx->best_score), -1);
  EXPECT_EQ(text(rig.ctx->best_move), "a8b8");
}

}  // namespace search_mate_test
}  // namespace quenfel::testing
