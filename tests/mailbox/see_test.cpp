#include "eval_util.h"

using namespace eval_test;

namespace mailbox_see_test {

struct SeeCase {
  const char* fen;
  const char* from;
  const char* to;
  int type;
  int captured;
  int promotion;
  bool special;
  int expected;
};

const SeeCase SeeCases[] = {
    // Queen takes a pawn guarded by a pawn: the quick loss 100 - 1000.
    {"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1", "d5", QUEEN, BLACK_PAWN, 0, false, -900},
    // Pawn takes a knight guarded by a pawn: 325 - 100, settled as soon as it is positive.
    {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - -", "e4", "d5", PAWN, BLACK_KNIGHT, 0, false, 225},
    // Rook takes an undefended pawn; a quiet move to an unattacked square.
    {"4k3/8/8/3p4/8/8/8/3RK3 w - -", "d1", "d5", ROOK, BLACK_PAWN, 0, false, 100},
    {"4k3/8/8/3p4/8/8/8/3RK3 w - -", "d1", "d4", ROOK, 0, 0, false, 0},
    // Rook takes rook defended by a rook; the queen behind joins by x-ray: 500.
    {"r2r2k1/8/8/8/8/8/3R4/3QK3 w - -", "d2", "d8", ROOK, BLACK_ROOK, 0, false, 500},
    // Without the queen behind it the rook is traded: 0.
    {"r2r2k1/8/8/8/8/8/3R4/4K3 w - -", "d2", "d8", ROOK, BLACK_ROOK, 0, false, 0},
    // The king captures onto a defended square.
    {"4r1k1/8/8/8/8/8/4p3/4K3 w - -", "e1", "e2", KING, BLACK_PAWN, 0, false, -10000},
    // En passant without a recapture: the destination square is empty, 0.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", PAWN, BLACK_PAWN, 0, true, 0},
    // Promotion onto a square the rook guards; with a rook behind the pawn it wins.
    {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", PAWN, 0, QUEEN, false, -100},
    {"r3k3/1P6/8/8/8/8/8/1R2K3 w - -", "b7", "b8", PAWN, 0, QUEEN, false, 400},
    // Knight takes rook, the pawn recaptures and promotes: 500 - 325 - 900.
    {"4k3/8/8/8/8/8/1p2N2K/2r5 w - -", "e2", "c1", KNIGHT, BLACK_ROOK, 0, false, -725},
    // A pawn push with an enemy rook behind it on the file: the rook x-rays through.
    {"4k3/8/8/8/4P3/8/8/K3r3 w - -", "e4", "e5", PAWN, 0, 0, false, -100},
    // Knight takes a knight defended by a bishop, with a bishop of its own behind: 325.
    {"4k3/2b5/3n4/8/2N2B2/8/8/4K3 w - -", "c4", "d6", KNIGHT, BLACK_KNIGHT, 0, false, 325},
    // Two knights against one defender of a pawn win it; against two they lose a knight.
    {"4k3/2n5/8/3p4/8/2N1N3/8/4K3 w - -", "c3", "d5", KNIGHT, BLACK_PAWN, 0, false, 100},
    {"4k3/2n5/5n2/3p4/8/2N1N3/8/4K3 w - -", "c3", "d5", KNIGHT, BLACK_PAWN, 0, false, -225},
    // Doubled rooks against a queen: the queen may not recapture, the pawn is won.
    {"4k3/8/5q2/4p3/8/8/4R3/4R1K1 w - -", "e2", "e5", ROOK, BLACK_PAWN, 0, false, 100},
    // A single rook against the queen loses the exchange of rook for pawn.
    {"4k3/8/5q2/4p3/8/8/8/4R1K1 w - -", "e1", "e5", ROOK, BLACK_PAWN, 0, false, -400},
};


TEST(See, Cases) {
  for (const SeeCase& c : SeeCases) {
    auto pos = from_fen(c.fen);
    const Move m = make_move_word(sq(c.from), sq(c.to), c.type, c.captured, c.promotion, c.special);
    EXPECT_EQ(see_for_side(*pos, m), c.expected) << c.fen << " " << c.from << c.to;
    // Black's twin on the mirrored position gives the same value.
    auto mirror = flipped(*pos);
    EXPECT_EQ(see_for_side(*mirror, flipped_move(m)), c.expected) << "mirrored " << c.fen;
  }
}

TEST(See, Predicates) {
  auto pos = from_fen("4k3/1P6/8/8/8/8/8/4K3 w - -");
  EXPECT_FALSE(capture_ok_white(*pos, make_move_word(sq("b7"), sq("b8"), PAWN, 0, KNIGHT)));
  EXPECT_TRUE(capture_ok_white(*pos, make_move_word(sq("b7"), sq("b8"), PAWN, 0, QUEEN)));
  pos = from_fen("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
  EXPECT_FALSE(capture_ok_white(*pos, make_move_word(sq("d1"), sq("d5"), QUEEN, BLACK_PAWN)));
  pos = from_fen("4k3/8/2p5/3n4/4P3/8/8/4K3 w - -");
  EXPECT_TRUE(capture_ok_white(*pos, make_move_word(sq("e4"), sq("d5"), PAWN, BLACK_KNIGHT)));
  // A queen taking a defended queen is good without looking at the exchange.
  pos = from_fen("3k4/3q4/8/8/8/8/8/3QK3 w - -");
  EXPECT_TRUE(capture_ok_white(*pos, make_move_word(sq("d1"), sq("d7"), QUEEN, BLACK_QUEEN)));

  pos = from_fen("1r2k3/8/1P6/8/8/8/8/4K3 w - -");
  EXPECT_FALSE(safe_push7_white(*pos, make_move_word(sq("b6"), sq("b7"), PAWN)));
  pos = from_fen("4k3/8/1P6/8/8/8/8/4K3 w - -");
  EXPECT_TRUE(safe_push7_white(*pos, make_move_word(sq("b6"), sq("b7"), PAWN)));
  pos = from_fen("4k3/8/8/1P6/8/8/8/4K3 w - -");
  EXPECT_FALSE(safe_push7_white(*pos, make_move_word(sq("b5"), sq("b6"), PAWN)));
  pos = from_fen("4k3/8/8/8/8/1p6/8/4K3 b - -");
  EXPECT_TRUE(safe_push7_black(*pos, make_move_word(sq("b3"), sq("b2"), PAWN)));

  // Recapture on the square of the last capture.
  pos = from_fen("4k3/8/2n5/3P4/4P3/8/8/4K3 b - -");
  UndoRecord undo;
  make_black_move(*pos, undo, make_move_word(sq("c6"), sq("d5"), KNIGHT, WHITE_PAWN));
  EXPECT_EQ(pos->lastCaptureSquare, sq("d5"));
  EXPECT_TRUE(recapture_gains_white(*pos, make_move_word(sq("e4"), sq("d5"), PAWN, BLACK_KNIGHT)));
  EXPECT_FALSE(recapture_gains_white(*pos, make_move_word(sq("e1"), sq("d1"), KING)));
}

}  // namespace mailbox_see_test
