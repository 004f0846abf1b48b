#include "eval/terms.h"
#include "eval_util.h"

using namespace eval_test;

namespace mailbox_evaluate_test {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

int sum_mg(const EvalTerms& t) {
  return t.material.mg + t.pawns.mg + t.pieces.mg + t.kings.mg + t.king_safety.mg + t.passers.mg + t.patterns.mg;
}
int sum_eg(const EvalTerms& t) {
  return t.material.eg + t.pawns.eg + t.pieces.eg + t.kings.eg + t.king_safety.eg + t.passers.eg + t.patterns.eg;
}


TEST(Evaluate, StartPosition) {
  auto pos = from_fen(StartFen);
  EXPECT_EQ(eval_of(*pos), 20);
  EvalTerms t = terms_of(*pos);
  EXPECT_EQ(t.material.mg, 20);
  EXPECT_EQ(t.material.eg, 10);
  EXPECT_EQ(t.phase, 0);
  EXPECT_EQ(sum_mg(t), 20);
  EXPECT_EQ(t.value, 20);
  pos = from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
  EXPECT_EQ(eval_of(*pos), -20);
}

TEST(Evaluate, DeadDrawAndLazyExit) {
  auto pos = from_fen("r3k3/8/8/8/8/8/8/R3K3 w - -");
  EXPECT_EQ(eval_of(*pos), 0);
  EXPECT_TRUE(terms_of(*pos).drawn);

  // Queen up: material and tempo alone blend to 1018 (phase 43).
  pos = from_fen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(eval_of(*pos, -MATE, 500), 1018);    // 1018 - 400 >= 500
  EXPECT_EQ(eval_of(*pos, 1500, MATE), 1018);    // 1018 + 400 <= 1500
  EXPECT_EQ(eval_of(*pos, -MATE, 618), 1018);    // exactly on the margin
  EvalTerms t = terms_of(*pos);
  EXPECT_FALSE(t.lazy);
  EXPECT_EQ(eval_of(*pos, -MATE, 619), t.value);  // inside the margin: the full evaluation
  EXPECT_EQ(eval_of(*pos, 1418, MATE), 1018);
  EXPECT_EQ(eval_of(*pos, 1417, MATE), t.value);
}

TEST(Evaluate, DrawScales) {
  struct Case {
    const char* fen;
    int white_scale, black_scale;
  } cases[] = {
      // Opposite-coloured lone bishops: a scale of 16 becomes 8, lower ones stay.
      {"2b1k3/8/8/8/8/8/PP6/2B1K3 w - -", 8, 0},
      {"2b1k3/pp6/8/8/8/8/PP6/2B1K3 w - -", 8, 8},
      {"3bk3/pp6/8/8/8/8/PP6/2B1K3 w - -", 16, 16},
      {"2b1k3/8/8/8/8/8/P7/2B1K3 w - -", 4, 0},
      // Rook and pawn against rook with the defending king in front of the pawn: 1.
      {"8/k7/8/P7/8/8/r7/4K2R w - -", 1, 2},
      {"8/7k/8/P7/8/8/r7/4K2R w - -", 16, 2},
      {"4k2r/R7/8/8/p7/8/K7/8 w - -", 2, 1},
  };
  for (const Case& c : cases) {
    auto pos = from_fen(c.fen);
    EvalTerms t = terms_of(*pos);
    EXPECT_EQ(t.white_scale, c.white_scale) << c.fen;
    EXPECT_EQ(t.black_scale, c.black_scale) << c.fen;
    const int v = eval::blend(sum_mg(t), sum_eg(t), t.phase);
    EXPECT_EQ(t.value, eval::scale_score(v, c.white_scale, c.black_scale)) << c.fen;
    EXPECT_EQ(eval_of(*pos), t.value) << c.fen;
  }
}

TEST(Evaluate, Patterns) {
  struct Case {
    const char* fen;
    int mg, eg;
  } cases[] = {
      {"4k3/B7/1p6/8/8/8/8/4K3 w - -", -100, -100},
      // The second trap on the same wing adds nothing.
      {"1B2k3/B1p5/1p6/8/8/8/8/4K3 w - -", -100, -100},
      {"4k3/8/B7/1p6/8/8/8/4K3 w - -", -50, -50},
      {"4k3/8/8/8/8/6P1/7b/4K3 w - -", 100, 100},
      {"4k3/8/8/8/8/8/5P2/4K1b1 w - -", 100, 100},
      // A knight in front of the d2 pawn with the c1 bishop at home.
      {"rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq -", -50, 0},
      {"rnbqkb1r/pppppppp/4n3/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 50, 0},
      // Kings beside their rooks in the corner.
      {"4k3/8/8/8/8/8/8/6KR w - -", -50, 0},
      {"1k6/r7/8/8/8/8/8/4K3 w - -", 50, 0},
      {StartFen, 0, 0},
  };
  for (const Case& c : cases) {
    auto pos = from_fen(c.fen);
    EvalTerms t = terms_of(*pos);
    EXPECT_EQ(t.patterns.mg, c.mg) << c.fen;
    EXPECT_EQ(t.patterns.eg, c.eg) << c.fen;
  }
}

TEST(Evaluate, PiecesMobilityAndRooks) {
  // A lone white knight on d4 against a lone black knight on d5 (mirror squares): cancels.
  auto pos = from_fen("4k3/8/8/3n4/3N4/8/8/4K3 w - -");
  EXPECT_EQ(terms_of(*pos).pieces.mg, 0);
  // Knight a1: 2 jumps; KnightMg a1 = -50, mobility 4 x (2 - 4) = -8; eg -40 - 8.
  pos = from_fen("4k3/8/8/8/8/8/8/N3K3 w - -");
  EvalTerms t = terms_of(*pos);
  EXPECT_EQ(t.pieces.mg, -58);
  EXPECT_EQ(t.pieces.eg, -48);
  // Rook d1 on an open file: 7 + 3 = 10 squares (e1 is the king): mg 3 + 2 x 3 - 10 + 20,
  // eg 0 + 4 x 3 - 10 + 20. White has no queen, so no king-file bonus.
  pos = from_fen("4k3/8/8/8/8/8/8/3RK3 w - -");
  t = terms_of(*pos);
  EXPECT_EQ(t.pieces.mg, 19);
  EXPECT_EQ(t.pieces.eg, 22);
  // The same rook facing a black pawn on d6 (half-open): 4 squares up to d6, the capture,
  // 3 sideways: 8 squares; mg 3 + 2 - 10 + 10, eg 4 - 10 + 10.
  pos = from_fen("4k3/8/3p4/8/8/8/8/3RK3 w - -");
  t = terms_of(*pos);
  EXPECT_EQ(t.pieces.mg, 5);
  EXPECT_EQ(t.pieces.eg, 4);
  // Rook on the seventh with the black king on the eighth: +20 / +40 more than on the sixth
  // rank of the same file (both have 14 squares and an open file).
  auto seventh = terms_of(*from_fen("4k3/R7/8/8/8/8/8/4K3 w - -"));
  auto sixth = terms_of(*from_fen("4k3/8/R7/8/8/8/8/4K3 w - -"));
  EXPECT_EQ(seventh.pieces.mg - sixth.pieces.mg, 20);
  EXPECT_EQ(seventh.pieces.eg - sixth.pieces.eg, 40);
  // A queen on the seventh counts while enemy pawns are still at home (h7, not h6);
  // mobility is 7 along the rank either way.
  auto home = terms_of(*from_fen("8/Q6p/4k3/8/8/8/8/7K w - -"));
  auto advanced = terms_of(*from_fen("8/Q7/4k2p/8/8/8/8/7K w - -"));
  EXPECT_EQ(home.pieces.mg - advanced.pieces.mg, 10);
  EXPECT_EQ(home.pieces.eg - advanced.pieces.eg, 20);
  // An open-file rook on the enemy king's file gets 20, on the next file 10, while its side
  // attacks (queen and two pieces); both rooks have 14 squares.
  auto on_file = terms_of(*from_fen("4k3/8/8/8/8/7N/4R3/Q6K w - -"));
  auto beside = terms_of(*from_fen("4k3/8/8/8/8/7N/3R4/Q6K w - -"));
  EXPECT_EQ(on_file.pieces.mg - beside.pieces.mg, 10);
  EXPECT_EQ(on_file.pieces.eg - beside.pieces.eg, 0);
  on_file = terms_of(*from_fen("4k3/8/8/8/8/7N/4R3/7K w - -"));
  beside = terms_of(*from_fen("4k3/8/8/8/8/7N/3R4/7K w - -"));
  EXPECT_EQ(on_file.pieces.mg - beside.pieces.mg, 0);
}

TEST(Evaluate, TermsAddUpToTheValue) {
  const char* fens[] = {
      StartFen,
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -",
      "6k1/5ppp/3Q4/8/8/8/6PP/5RK1 w - -",
      "8/PK6/8/8/8/8/8/7k w - -",
      "r3k2r/1q6/8/8/8/8/5PPP/4K2R w K -",
  };
  for (const char* fen : fens) {
    auto pos = from_fen(fen);
    EvalTerms t = terms_of(*pos);
    EXPECT_EQ(t.value, eval::scale_score(eval::blend(sum_mg(t), sum_eg(t), t.phase), t.white_scale, t.black_scale))
        << fen;
    EXPECT_EQ(t.value, eval_of(*pos)) << fen;
  }
}

}  // namespace mailbox_evaluate_test
