#include "eval_util.h"

using namespace eval_test;

// The piece-dependent passed-pawn group of evaluate (endgame only).
TEST(Passers, DynamicTerms) {
  struct Case {
    const char* fen;
    int expected_eg;
  } cases[] = {
      // Escorted (and outside the square) against a lone king: (920 + 20 x 7 - 5 x 1).
      {"8/PK6/8/8/8/8/8/7k w - -", 1055},
      // King in front on the rook file: no escort, path blocked, stop square occupied: 120.
      {"K7/P7/8/8/8/8/8/7k w - -", 120 + 140},
      // Blocked by a knight: base 120, weight 77: (120 + 40 - 25) x 77 / 256 = 41.
      {"4k3/8/4n3/4P3/8/8/8/4K3 w - -", 41},
      // Free and safe stop square: base 180.
      {"4k3/8/8/4P3/8/8/8/4K3 w - -", 59},
      // The enemy king guards the stop square: base 120.
      {"8/3k4/8/4P3/8/8/8/4K3 w - -", 35},
      // Ranks 1-3 have weight 0.
      {"4k3/8/8/8/8/P7/8/4K3 w - -", 0},
      // Black's mirror of the escorted pawn.
      {"7K/8/8/8/8/8/pk6/8 b - -", -1055},
  };
  for (const Case& c : cases) {
    auto pos = from_fen(c.fen);
    EvalTerms t = terms_of(*pos);
    EXPECT_EQ(t.passers.eg, c.expected_eg) << c.fen;
    EXPECT_EQ(t.passers.mg, 0) << c.fen;
  }
}

TEST(Passers, SquareRule) {
  // b2 counts from b3 (double step): 5 moves, one more with Black to move; the king on e5
  // is 3 from b8.
  auto pos = from_fen("8/8/8/4k3/8/8/1P6/K7 b - -");
  EXPECT_EQ(white_passer_unstoppable(*pos, sq("b2")), 0);
  pos = from_fen("8/8/8/8/8/8/1P6/K6k w - -");
  EXPECT_EQ(white_passer_unstoppable(*pos, sq("b2")), 1);
  // The king at distance 6 with 6 moves to go is in time.
  pos = from_fen("8/8/8/8/8/8/1P3k2/K7 b - -");
  EXPECT_EQ(white_passer_unstoppable(*pos, sq("b2")), 0);
  // An own piece on the way.
  pos = from_fen("1N6/8/8/8/8/8/1P6/K6k w - -");
  EXPECT_EQ(white_passer_unstoppable(*pos, sq("b2")), 0);
  // Black's twin: b7 counts from b6.
  pos = from_fen("k6K/1p6/8/8/8/8/8/8 b - -");
  EXPECT_EQ(black_passer_unstoppable(*pos, sq("b7")), 1);
  pos = from_fen("k7/1p6/8/8/4K3/8/8/8 w - -");
  EXPECT_EQ(black_passer_unstoppable(*pos, sq("b7")), 0);
}

TEST(Passers, EscortOnRookFile) {
  auto pos = from_fen("8/8/8/8/8/8/p7/k3K3 b - -");
  EXPECT_EQ(king_escort_ok(*pos, sq("a2") & 15), 0);
  pos = from_fen("8/8/8/8/8/8/1p6/1k2K3 b - -");
  EXPECT_EQ(king_escort_ok(*pos, sq("b2") & 15), 1);
}
