#include "eval_util.h"

using namespace eval_test;

TEST(KingShelter, Values) {
  struct Case {
    const char* fen;
    int colour;
    const char* square;
    int expected;
  } cases[] = {
      // Start position: every shield pawn on rank 2 costs 0, replaced by the floor of 11.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, "e1", 11},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, "g1", 11},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, "b1", 11},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", BLACK, "e8", 11},
      // f2, g3, h2: 2 x 11 for g3; the g-pawn gone: 2 x 36.
      {"4k3/8/8/8/8/6P1/5P1P/6K1 w - -", WHITE, "g1", 22},
      {"4k3/8/8/8/8/8/5P1P/6K1 w - -", WHITE, "g1", 72},
      // An enemy pawn on g3 adds the storm penalty 60.
      {"4k3/8/8/8/8/6p1/5P1P/6K1 w - -", WHITE, "g1", 132},
      {"4k3/8/8/8/5p2/8/5P1P/6K1 w - -", WHITE, "g1", 72 + 30},  // an enemy pawn on f4 costs 30
      // Black's mirror.
      {"6k1/5p1p/6p1/8/8/8/8/4K3 w - -", BLACK, "g8", 22},
      {"6k1/5p1p/6P1/8/8/8/8/4K3 w - -", BLACK, "g8", 132},
      // On an edge file only one neighbour file counts.
      {"4k3/8/8/8/8/8/P7/K7 w - -", WHITE, "a1", 36},
      {"4k3/8/8/8/8/8/7P/7K w - -", WHITE, "h1", 36},
      {"k7/p7/8/8/8/8/8/4K3 w - -", BLACK, "a8", 36},
      // Pawns behind the king do not shield it.
      {"4k3/8/8/8/8/6K1/5PPP/8 w - -", WHITE, "g3", 144},
  };
  for (const Case& c : cases) {
    auto pos = from_fen(c.fen);
    const int value = c.colour == WHITE ? white_king_shelter(*pos, sq(c.square)) : black_king_shelter(*pos, sq(c.square));
    EXPECT_EQ(value, c.expected) << c.fen << " " << c.square;
  }
}

// The king-safety group of evaluate: the attack term and the shelter of the attacked king
// (each counted only while the other side has a queen and two pieces).
TEST(KingSafety, AttackAndShelterTerms) {
  struct Case {
    const char* fen;
    int expected_mg;
  } cases[] = {
      // Queen (weight 4) and rook (2) next to the king: 128 x 6 x 20 / 256 = 60, plus the
      // black shelter 11 (Black has no queen, so White's shelter does not count).
      {"6k1/5ppp/3Q4/8/8/8/6PP/5RK1 w - -", 60 + 11},
      // The rook's file is blocked by its own f-pawn: one attacker, which counts nothing.
      {"6k1/5ppp/3Q4/8/8/8/5PPP/5RK1 w - -", 11},
      // A lone knight attacker: scale 0; a bishop joins: 128 x 2 x 20 / 256 = 20.
      {"6k1/5ppp/8/4N3/Q7/8/6PP/R5K1 w - -", 11},
      {"6k1/5ppp/8/4N3/Q7/1B6/6PP/R5K1 w - -", 20 + 11},
      // White's shelter against Black's queen and rooks: (108 at e1 + 11 at g1) / 2 while
      // short castling is open, 108 when it is not.
      {"r3k2r/1q6/8/8/8/8/5PPP/4K2R w K -", -59},
      {"r3k2r/1q6/8/8/8/8/5PPP/4K2R w - -", -108},
      // Start position: both sides attack, the shelters cancel.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
  };
  for (const Case& c : cases) {
    auto pos = from_fen(c.fen);
    EvalTerms t = terms_of(*pos);
    EXPECT_EQ(t.king_safety.mg, c.expected_mg) << c.fen;
    EXPECT_EQ(t.king_safety.eg, 0) << c.fen;
  }
}
