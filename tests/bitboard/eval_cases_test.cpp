// Fixed cases of the bitboard evaluation: known values from the rules, the tables' black
// copies, and the two exchange orders in which the two boards differ on purpose.
#include "eval_support.h"

namespace evalbb_test {
namespace bitboard_eval_cases_test {

TEST(BitboardEval, TablesAndBlackCopies) {
  quenfel::testing::init_boards();
  // Black reads the square mirrored across the middle rank.
  EXPECT_EQ(bb::KnightMg.black[sq("a1")], -135);
  EXPECT_EQ(bb::KnightMg.black[sq("h1")], -135);
  EXPECT_EQ(bb::KnightMg.black[sq("d8")], -25);
  EXPECT_EQ(bb::KingMg.black[sq("g8")], 50);
  EXPECT_EQ(bb::PasserWeight.black[sq("c2")], 256);
  // Shelter and storm by the rank of the pawn, on every square of the rank.
  EXPECT_EQ(bb::ShelterPenalty.white[sq("h8")], 36);
  EXPECT_EQ(bb::ShelterPenalty.white[sq("c3")], 11);
  EXPECT_EQ(bb::ShelterPenalty.black[sq("f7")], 0);
  EXPECT_EQ(bb::ShelterPenalty.black[sq("a1")], 36);
  EXPECT_EQ(bb::StormPenalty.white[sq("g3")], 60);
  EXPECT_EQ(bb::StormPenalty.black[sq("b6")], 60);
}

TEST(BitboardEval, Positions) {
  struct Case {
    const char* fen;
    int value;
  } cases[] = {
      // Tempo only.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 20},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", -20},
      // King and rook against king and rook: both scales 0.
      {"r3k3/8/8/8/8/8/8/R3K3 w - -", 0},
      {"4k3/8/8/8/8/8/8/r3K2R b - -", 0},
  };
  for (const Case& c : cases) {
    auto pos = bitboard_from_fen(c.fen);
    EXPECT_EQ(bb_eval(*pos), c.value) << c.fen;
    EXPECT_EQ(bb_terms(*pos).value, c.value) << c.fen;
  }
  EXPECT_TRUE(bb_terms(*bitboard_from_fen("r3k3/8/8/8/8/8/8/R3K3 w - -")).drawn);

  // Queen up: material and tempo alone blend to 1018; the lazy exit returns it whenever
  // that is 400 or more outside the window.
  auto pos = bitboard_from_fen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  const bb::EvalTerms t = bb_terms(*pos);
  EXPECT_NE(t.value, 1018);
  EXPECT_EQ(bb_eval(*pos, -MATE, 618), 1018);
  EXPECT_EQ(bb_eval(*pos, -MATE, 619), t.value);
  EXPECT_EQ(bb_eval(*pos, 1418, MATE), 1018);
  EXPECT_EQ(bb_eval(*pos, 1417, MATE), t.value);
}

// A probe reads only what compute_material wrote for the position: the same position gets
// the same entry on a fresh table, on one whose slot another balance holds, and on one that
// has seen many other positions. Bare kings have material key 0, the key of a zero-filled
// slot.
TEST(BitboardEval, MaterialEntryDependsOnThePositionAlone) {
  const char* fens[] = {
      "8/8/8/8/8/8/8/K6k w - -",
      "8/8/3k4/8/8/4K3/8/8 b - -",
      "7k/8/8/8/8/8/8/K7 b - -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "4kb2/8/8/8/8/8/P7/2B1K3 w - -",
  };
  auto other = bitboard_from_fen("r3k3/8/8/8/8/8/P7/R3K3 w - -");
  auto other_mailbox = mailbox_from_fen("r3k3/8/8/8/8/8/P7/R3K3 w - -");
  Caches seen_all;
  for (const char* fen : fens) {
    bb::evaluate(*bitboard_from_fen(fen), *seen_all.bb_material, *seen_all.bb_pawns, -MATE, MATE);
    mb::evaluate(*mailbox_from_fen(fen), *seen_all.mb_material, *seen_all.mb_pawns, -MATE, MATE);
  }
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    auto pos = bitboard_from_fen(fen);
    auto mailbox_pos = mailbox_from_fen(fen);
    bb::MaterialEntry e{};
    bb::compute_material(*pos, e);
    Caches fresh, taken;
    bb::compute_material(*other, taken.bb_material->entries[pos->materialKey & (bb::MaterialTable::SIZE - 1)]);
    const auto mailbox_slot = static_cast<std::uint32_t>(mailbox_pos->materialKey) & (mb::MaterialTable::SIZE - 1);
    mb::compute_material(*other_mailbox, taken.mb_material->entries[mailbox_slot]);
    // The fresh table twice: the second time the position finds its own entry.
    for (Caches* c : {&fresh, &taken, &seen_all, &fresh}) {
      bb::EvalTerms t;
      const int value = bb::evaluate_terms(*pos, *c->bb_material, *c->bb_pawns, t);
      EXPECT_EQ(value, bb_eval(*pos));
      // The mailbox board, with its larger table, agrees.
      EXPECT_EQ(mb::evaluate(*mailbox_pos, *c->mb_material, *c->mb_pawns, -MATE, MATE), value);
      EXPECT_EQ(t.phase, e.phase);
      EXPECT_EQ(t.white_scale, e.white_scale);
      EXPECT_EQ(t.black_scale, e.black_scale);
      EXPECT_EQ(t.material.mg, e.mg + (pos->sideToMove == WHITE ? 20 : -20));
    }
  }
  bb::MaterialEntry kings{};
  bb::compute_material(*bitboard_from_fen(fens[0]), kings);
  EXPECT_EQ(kings.phase, 256);
  EXPECT_EQ(kings.white_scale, 2);
  EXPECT_EQ(kings.black_scale, 2);
}

// The pawn entry keeps each king's shelter for the square it was computed on: the same pawns
// with the kings on other squares, and back again, evaluate through one used cache as on
// fresh ones (both sides attack, so both shelters count), on both boards.
TEST(BitboardEval, ShelterKeptWithThePawnsFollowsTheKing) {
  const char* fens[] = {
      "r1bq1rk1/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PP1/R1BQ1RK1 w - -",
      "r1bq1rk1/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PP1/R1BQ1R1K w - -",
      "r1bq1rk1/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PP1/R1BQKR2 w - -",
      "r1bq1r1k/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PP1/R1BQ1RK1 b - -",
      "r1bq1rk1/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PPK/R1BQ1R2 b - -",
      "r1bq1rk1/pp3ppp/2n2n2/3p4/3P4/2N2N1P/PP3PP1/R1BQ1RK1 w - -",
  };
  Caches used;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    auto pos = bitboard_from_fen(fen);
    auto mailbox_pos = mailbox_from_fen(fen);
    Caches fresh;
    const int value = bb::evaluate(*pos, *fresh.bb_material, *fresh.bb_pawns, -MATE, MATE);
    EXPECT_EQ(bb::evaluate(*pos, *used.bb_material, *used.bb_pawns, -MATE, MATE), value);
    EXPECT_EQ(mb::evaluate(*mailbox_pos, *fresh.mb_material, *fresh.mb_pawns, -MATE, MATE), value);
    EXPECT_EQ(mb::evaluate(*mailbox_pos, *used.mb_material, *used.mb_pawns, -MATE, MATE), value);
  }
}

TEST(BitboardEval, PawnEntries) {
  quenfel::testing::init_boards();
  bb::PawnEntry e{};
  bb::compute_pawns(*bitboard_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), e);
  EXPECT_EQ(e.mg, 0);
  EXPECT_EQ(e.eg, 0);
  EXPECT_EQ(e.white_passers | e.black_passers, 0u);
  // e3 doubled, isolated, open and passed; e2 isolated behind it. Square values 15 and 5.
  bb::compute_pawns(*bitboard_from_fen("4k3/8/8/8/8/4P3/4P3/4K3 w - -"), e);
  EXPECT_EQ(e.white_passers, bb::SetMask[sq("e3")]);
  EXPECT_EQ(e.mg, 15 + 5 - 10 - 20 + 10 - 10);
  EXPECT_EQ(e.eg, -20 - 20 + 20 - 20);
  // d5 is open but watched by e6, so only a candidate; c4 is passed.
  bb::compute_pawns(*bitboard_from_fen("4k3/8/4p3/3P4/2P5/8/8/4K3 w - -"), e);
  EXPECT_EQ(e.white_passers, bb::SetMask[sq("c4")]);
  EXPECT_EQ(e.black_passers, 0u);
  // Square values 15 + 0 - 15 cancel; the candidate d5 gets 20 / 40, the passer c4 16 / 20
  // (it is not backward: d5 stands beside its free, unguarded stop square), and the black
  // e6 pawn is isolated on an open file (-20 / -20 for Black).
  EXPECT_EQ(e.mg, 20 + 16 + 20);
  EXPECT_EQ(e.eg, 40 + 20 + 20);
}

TEST(BitboardEval, CanWin) {
  struct Case {
    const char* fen;
    int expected;
  } cases[] = {
      {"k7/P7/8/8/8/8/8/4K3 w - -", 0},
      {"k7/P7/8/8/8/8/8/4K3 b - -", 0},
      // A lone minor piece cannot win, and neither can the bare king.
      {"4k3/8/8/8/8/8/8/3NK3 w - -", 0},
      // Bishop of the wrong colour for h8 with the defending king in the corner; the right
      // one can win.
      {"7k/8/8/8/8/8/7P/4KB2 w - -", 0},
      {"7k/8/8/8/8/8/7P/4K1B1 w - -", 8},
      {"r3k3/8/8/8/8/8/8/R3K3 w - -", 24},
  };
  for (const Case& c : cases) EXPECT_EQ(bb::can_win(*bitboard_from_fen(c.fen)), c.expected) << c.fen;
}

struct SeeCase {
  const char* fen;
  const char* from;
  const char* to;
  int type, captured, promotion;
  bool special;
  int expected;
};

TEST(BitboardEval, Exchanges) {
  const SeeCase cases[] = {
      // Rook takes rook defended by a rook; the queen behind joins by x-ray: 500.
      {"r2r2k1/8/8/8/8/8/3R4/3QK3 w - -", "d2", "d8", ROOK, BLACK_ROOK, 0, false, 500},
      {"r2r2k1/8/8/8/8/8/3R4/4K3 w - -", "d2", "d8", ROOK, BLACK_ROOK, 0, false, 0},
      // The same for Black on the mirrored board.
      {"3qk3/3r4/8/8/8/8/8/R2R2K1 b - -", "d7", "d1", ROOK, WHITE_ROOK, 0, false, 500},
      // Queen into a pawn-guarded square: the quick loss.
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1", "d5", QUEEN, BLACK_PAWN, 0, false, -900},
      {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - -", "e4", "d5", PAWN, BLACK_KNIGHT, 0, false, 225},
      // A push with an enemy rook behind the pawn: it x-rays through.
      {"4k3/8/8/8/4P3/8/8/K3r3 w - -", "e4", "e5", PAWN, 0, 0, false, -100},
      {"4r1k1/8/8/8/8/8/4p3/4K3 w - -", "e1", "e2", KING, BLACK_PAWN, 0, false, -10000},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", PAWN, BLACK_PAWN, 0, true, 0},
      {"r3k3/1P6/8/8/8/8/8/1R2K3 w - -", "b7", "b8", PAWN, 0, QUEEN, false, 400},
      // Knight takes rook, the pawn recaptures and promotes.
      {"4k3/8/8/8/8/8/1p2N2K/2r5 w - -", "e2", "c1", KNIGHT, BLACK_ROOK, 0, false, -725},
  };
  for (const SeeCase& c : cases) {
    auto pos = bitboard_from_fen(c.fen);
    const bb::Move m = bb::make_move_word(sq(c.from), sq(c.to), c.type, c.captured, c.promotion, c.special);
    EXPECT_EQ(bb_see(*pos, m), c.expected) << c.fen << " " << c.from << c.to;
  }
}

// Equal attackers of one kind are taken in an order the two boards write differently; it
// decides which slider behind them is uncovered, and so the bound the exchange returns.
TEST(BitboardEval, ExchangeOrderOfEqualAttackers) {
  struct OrderCase {
    const char* fen;
    const char* from;
    const char* to;
    int type, captured;
    int mailbox, bitboard;
  } cases[] = {
      // Rook takes queen on g1; both black pawns recapture and promote. The bitboard board
      // takes f2 first, which uncovers the bishop b6 at once; the mailbox takes h2 first
      // (the higher file) and the bishop joins only after the rook.
      {"2R3R1/3P3b/1B1b1q2/8/8/k7/1P3p1p/3K1Rq1 w - -", "f1", "g1", ROOK, BLACK_QUEEN, 200, 375},
      // Pawn push to g8 watched by the queens f8, h7 and d5, and by the queen g5 behind the
      // pawn. The mailbox puts the uncovered g5 queen above the others, so it captures first
      // and lets the rook g2 in; the bitboard board takes the lowest square, d5.
      {"5q2/6Pq/R7/K2q2q1/2k4r/8/1r2B1R1/8 w - -", "g7", "g8", PAWN, 0, 0, -100},
  };
  for (const auto& c : cases) {
    auto bpos = bitboard_from_fen(c.fen);
    auto mpos = mailbox_from_fen(c.fen);
    const bb::Move bm = bb::make_move_word(sq(c.from), sq(c.to), c.type, c.captured);
    EXPECT_EQ(bb_see(*bpos, bm), c.bitboard) << c.fen;
    const mb::Move mm = mb::make_move_word(mb::make_square(c.from[0] - 'a', c.from[1] - '1'),
                                           mb::make_square(c.to[0] - 'a', c.to[1] - '1'), c.type, c.captured);
    EXPECT_EQ(to_bitboard(mm), bm);
    EXPECT_EQ(mb_see(*mpos, mm), c.mailbox) << c.fen;
  }
}

TEST(BitboardEval, Predicates) {
  auto pos = bitboard_from_fen("4k3/1P6/8/8/8/8/8/4K3 w - -");
  EXPECT_FALSE(bb::capture_ok_white(*pos, bb::make_move_word(sq("b7"), sq("b8"), PAWN, 0, KNIGHT)));
  EXPECT_TRUE(bb::capture_ok_white(*pos, bb::make_move_word(sq("b7"), sq("b8"), PAWN, 0, QUEEN)));
  EXPECT_TRUE(bb::passer_push_white(*pos, bb::make_move_word(sq("b7"), sq("b8"), PAWN, 0, QUEEN)));
  pos = bitboard_from_fen("1r2k3/8/1P6/8/8/8/8/4K3 w - -");
  EXPECT_FALSE(bb::safe_push7_white(*pos, bb::make_move_word(sq("b6"), sq("b7"), PAWN)));
  pos = bitboard_from_fen("4k3/8/1P6/8/8/8/8/4K3 w - -");
  EXPECT_TRUE(bb::safe_push7_white(*pos, bb::make_move_word(sq("b6"), sq("b7"), PAWN)));
  pos = bitboard_from_fen("4k3/8/2p5/8/1P6/8/8/4K3 w - -");
  EXPECT_FALSE(bb::passer_push_white(*pos, bb::make_move_word(sq("b4"), sq("b5"), PAWN)));
}

}  // namespace bitboard_eval_cases_test
}  // namespace evalbb_test
