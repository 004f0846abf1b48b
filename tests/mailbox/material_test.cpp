#include <vector>

#include "eval_util.h"

using namespace eval_test;
using eval::MF_BISHOPS;
using eval::MF_LAZY;
using eval::MF_ROOK_PAWN;
using eval::MF_SCALE;

namespace mailbox_material_test {

struct MaterialCase {
  const char* fen;
  int mg, eg, phase, flags, white_scale, black_scale;
};

const MaterialCase MaterialCases[] = {
    // Start position: balanced, full middlegame, lazy evaluation allowed.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, 0, MF_LAZY, 16, 16},
    // Rook against rook, no pawns: dead draw.
    {"r3k3/8/8/8/8/8/8/R3K3 w - -", 0, 0, 213, MF_SCALE, 0, 0},
    // Queen against queen, no pawns: dead draw.
    {"3qk3/8/8/8/8/8/8/3QK3 w - -", 0, 0, 171, MF_SCALE, 0, 0},
    // Two knights cannot mate.
    {"4k3/8/8/8/8/8/8/1NN1K3 w - -", 650, 650, 235, MF_SCALE, 0, 2},
    // Two pawns and a bishop each: full scales plus the bishops rule.
    {"4kb2/pp6/8/8/8/8/PP6/2B1K3 w - -", 0, 0, 235, MF_LAZY | MF_SCALE | MF_BISHOPS, 16, 16},
    // Bishop and pawn against bishop: White 4; Black's lone bishop without pawns gets 0.
    {"4kb2/8/8/8/8/8/P7/2B1K3 w - -", 80, 90, 235, MF_SCALE | MF_BISHOPS, 4, 0},
    // Rook and pawn against rook.
    {"r3k3/8/8/8/8/8/P7/R3K3 w - -", 80, 90, 213, MF_SCALE | MF_ROOK_PAWN, 16, 2},
    // Rook and pawn against bishop and knight: the pawn's side counts Black's weight as 1
    // (a minor may go for the pawn), Black's own scale reads its full weight 2.
    {"1n2kb2/8/8/8/8/8/P7/R3K3 w - -", -70, -60, 213, MF_SCALE, 8, 2},
    // The same with the colours exchanged: the scales exchange too.
    {"r3k3/p7/8/8/8/8/8/1N2KB2 w - -", 70, 60, 213, MF_SCALE, 2, 8},
    // Bishop pair.
    {"4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - -", 700, 700, 235, 0, 16, 16},
    // Two bishops against a knight without pawns.
    {"4kn2/8/8/8/8/8/8/2B1KB2 w - -", 375, 375, 224, MF_SCALE, 8, 0},
    // A bare king without pawns: only its own (irrelevant) scale drops.
    {"4k3/8/8/8/8/8/PPPP4/3QK3 w - -", 1320, 1360, 213, MF_SCALE, 16, 2},
    // Single knight with one pawn against a rook: the rook counts as two of weight.
    {"r3k3/8/8/8/8/8/P7/1N2K3 w - -", -95, -85, 224, MF_SCALE, 4, 2},
};


TEST(Material, Cases) {
  for (const MaterialCase& c : MaterialCases) {
    auto pos = from_fen(c.fen);
    MaterialEntry e = material_of(*pos);
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(e.mg, c.mg);
    EXPECT_EQ(e.eg, c.eg);
    EXPECT_EQ(e.phase, c.phase);
    EXPECT_EQ(e.flags, c.flags);
    EXPECT_EQ(e.white_scale, c.white_scale);
    EXPECT_EQ(e.black_scale, c.black_scale);
    EXPECT_EQ(e.key_lo, static_cast<std::uint32_t>(pos->materialKey));
    EXPECT_EQ(e.key_hi, static_cast<std::uint32_t>(pos->materialKey >> 32));
  }
}

// With one pawn a side counts the other side's weight without the piece that may go for the
// pawn, for its own scale only. The colour twin (board mirrored, colours exchanged) gets the
// scales exchanged and the negated value.
TEST(Material, ColourTwinsExchangeScales) {
  struct Case {
    const char* fen;
    int white_scale, black_scale, value;
  } cases[] = {
      // Rook against pawn: the pawn side's 8 reads the rook side's weight as 0.
      {"8/8/8/8/8/2k5/3p4/R3K3 w - -", 16, 8, 300},
      // Bishop and knight against pawn.
      {"1N2kB2/4p3/8/8/8/8/8/4K3 b - -", 16, 8, 493},
      // Rook and pawn each: both sides keep their rook's full weight in their own scale.
      {"8/4k3/4p3/8/3P4/8/r7/4K2R w - -", 16, 16, -59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    auto pos = from_fen(c.fen);
    auto twin = flipped(*pos);
    const MaterialEntry e = material_of(*pos), et = material_of(*twin);
    EXPECT_EQ(e.white_scale, c.white_scale);
    EXPECT_EQ(e.black_scale, c.black_scale);
    EXPECT_EQ(et.white_scale, c.black_scale);
    EXPECT_EQ(et.black_scale, c.white_scale);
    EXPECT_EQ(et.flags, e.flags);
    EXPECT_EQ(eval_of(*pos), c.value);
    EXPECT_EQ(eval_of(*twin), -c.value);
  }
}

// Every material configuration of up to two of each kind (one queen) against every other:
// exchanging the colours exchanges the scales and negates the balance, nothing else.
TEST(Material, ColourExchangeOverSmallCounts) {
  using eval::SideCounts;
  std::vector<SideCounts> sides;
  for (int p = 0; p <= 2; ++p)
    for (int n = 0; n <= 2; ++n)
      for (int b = 0; b <= 2; ++b)
        for (int r = 0; r <= 2; ++r)
          for (int q = 0; q <= 1; ++q) sides.push_back(SideCounts{p, n, b, r, q});
  int checked = 0;
  for (const SideCounts& w : sides) {
    for (const SideCounts& b : sides) {
      const eval::MaterialInfo m = eval::compute_material(w, b), mt = eval::compute_material(b, w);
      ASSERT_EQ(m.mg, -mt.mg);
      ASSERT_EQ(m.eg, -mt.eg);
      ASSERT_EQ(m.phase, mt.phase);
      ASSERT_EQ(m.flags, mt.flags);
      ASSERT_EQ(m.white_scale, mt.black_scale)
          << "white " << w.pawns << w.knights << w.bishops << w.rooks << w.queens << " black " << b.pawns
          << b.knights << b.bishops << b.rooks << b.queens;
      ASSERT_EQ(m.black_scale, mt.white_scale);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 162 * 162);
}

// A probe reads only what compute_material wrote for the position: the same position gets
// the same entry on a fresh table, on one whose slot another balance holds, and on one that
// has seen many other positions. Bare kings have material key 0, the key of a zero-filled
// slot.
TEST(MaterialTable, EntryDependsOnThePositionAlone) {
  const char* fens[] = {
      "8/8/8/8/8/8/8/K6k w - -",
      "8/8/3k4/8/8/4K3/8/8 b - -",
      "7k/8/8/8/8/8/8/K7 b - -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "4kb2/8/8/8/8/8/P7/2B1K3 w - -",
  };
  auto other = from_fen("r3k3/8/8/8/8/8/P7/R3K3 w - -");
  Caches seen_all;
  for (const char* fen : fens) evaluate(*from_fen(fen), *seen_all.material, *seen_all.pawns, -MATE, MATE);
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    auto pos = from_fen(fen);
    const MaterialEntry e = material_of(*pos);
    Caches fresh, taken;
    compute_material(*other, taken.material->entries[static_cast<std::uint32_t>(pos->materialKey) &
                                                     (MaterialTable::SIZE - 1)]);
    // The fresh table twice: the second time the position finds its own entry.
    for (Caches* c : {&fresh, &taken, &seen_all, &fresh}) {
      EvalTerms t;
      const int value = evaluate_terms(*pos, *c->material, *c->pawns, t);
      EXPECT_EQ(value, eval_of(*pos));
      EXPECT_EQ(t.phase, e.phase);
      EXPECT_EQ(t.white_scale, e.white_scale);
      EXPECT_EQ(t.black_scale, e.black_scale);
      EXPECT_EQ(t.material.mg, e.mg + (pos->sideToMove == WHITE ? 20 : -20));
    }
  }
  // Bare kings: no pieces (phase 256), and each side, without pawns and no heavier than the
  // other, scaled to 2.
  const MaterialEntry kings = material_of(*from_fen(fens[0]));
  EXPECT_EQ(kings.phase, 256);
  EXPECT_EQ(kings.flags, MF_SCALE);
  EXPECT_EQ(kings.white_scale, 2);
  EXPECT_EQ(kings.black_scale, 2);
}

TEST(Material, PhaseFromCounts) {
  using eval::SideCounts;
  // Promoted pieces beyond the starting material keep the phase at 0.
  EXPECT_EQ(eval::compute_material(SideCounts{0, 2, 2, 2, 3}, SideCounts{8, 2, 2, 2, 1}).phase, 0);
  // Kings and pawns only: 256.
  EXPECT_EQ(eval::compute_material(SideCounts{3, 0, 0, 0, 0}, SideCounts{2, 0, 0, 0, 0}).phase, 256);
  // One knight off the board: c = 1 -> (256 + 12) / 24 = 11.
  EXPECT_EQ(eval::compute_material(SideCounts{8, 1, 2, 2, 1}, SideCounts{8, 2, 2, 2, 1}).phase, 11);
}


struct CanWinCase {
  const char* fen;
  int expected;
};

const CanWinCase CanWinCases[] = {
    // Rook pawn with the defending king in the corner: dead draw whoever moves.
    {"k7/P7/8/8/8/8/8/4K3 w - -", 0},
    {"k7/P7/8/8/8/8/8/4K3 b - -", 0},
    {"4k3/8/8/8/8/8/p7/K7 b - -", 0},
    {"4k3/8/8/8/8/8/p7/K7 w - -", 0},
    // Weak king right in front of a pawn not beyond rank 6.
    {"8/8/8/4k3/4P3/8/8/4K3 w - -", 0},
    // A pawn the defending king is not in front of: White may win.
    {"8/8/8/4k3/8/8/4P3/4K3 w - -", 8},
    {"4k3/4p3/8/8/8/8/8/3K4 b - -", 16},
    // Knight or two knights against a bare king: nobody wins.
    {"4k3/8/8/8/8/8/8/1N2K3 w - -", 0},
    {"4k3/8/8/8/8/8/8/1N1NK3 w - -", 0},
    // A rook wins; bishop and pawns against a lone knight: only White may win.
    {"4k3/8/8/8/8/8/8/R3K3 w - -", 8},
    {"4k1n1/8/8/8/8/8/PP6/2B1K3 w - -", 8},
    // Bishop and rook pawn: the wrong bishop draws, the right one may win; h-file mirrored.
    {"7k/8/8/8/8/8/7P/4KB2 w - -", 0},
    {"7k/8/8/8/8/8/7P/2B1K3 w - -", 8},
    {"k7/8/8/8/8/8/P7/2B1K3 w - -", 0},
    {"k7/8/8/8/8/8/P7/4KB2 w - -", 8},
    {"2b1k3/p7/8/8/8/8/8/K7 b - -", 0},
    {"4kb2/p7/8/8/8/8/8/K7 b - -", 16},
    // Three pieces: no knowledge.
    {"4k3/8/8/8/8/8/8/1NBBK3 w - -", 24},
    // Pawns on both sides: no knowledge.
    {"4k3/4p3/8/8/8/8/4P3/4K3 w - -", 24},
    // A lone minor against pawns: only the pawns' side may win.
    {"4k3/4p3/8/8/8/8/8/2B1K3 w - -", 16},
};


TEST(CanWin, Cases) {
  for (const CanWinCase& c : CanWinCases) {
    auto pos = from_fen(c.fen);
    EXPECT_EQ(can_win(*pos), c.expected) << c.fen;
  }
}

TEST(CanWin, PawnEndingRules) {
  quenfel::testing::init_boards();
  // Weak king in front of a pawn on rank 7 (normalised squares): the strong king beside the
  // stop square decides by who is to move.
  EXPECT_EQ(kpk_draw(sq("b7"), sq("c6"), sq("b8"), WHITE), 1);
  EXPECT_EQ(kpk_draw(sq("b7"), sq("c6"), sq("b8"), BLACK), 0);
  EXPECT_EQ(kpk_draw(sq("b7"), sq("d6"), sq("b8"), WHITE), 0);
  EXPECT_EQ(kpk_draw(sq("b7"), sq("d6"), sq("b8"), BLACK), 1);
  // Opposition two squares in front.
  EXPECT_EQ(kpk_draw(sq("c4"), sq("c3"), sq("c6"), WHITE), 1);
  EXPECT_EQ(kpk_draw(sq("c5"), sq("b5"), sq("c7"), WHITE), 1);
  EXPECT_EQ(kpk_draw(sq("c6"), sq("b6"), sq("c8"), WHITE), 0);
  EXPECT_EQ(kpk_draw(sq("c6"), sq("b6"), sq("c8"), BLACK), 1);
  // Strong king in front of the pawn on rank 4 or lower with the weak king in opposition.
  EXPECT_EQ(kpk_draw(sq("d4"), sq("d5"), sq("d7"), WHITE), 1);
  EXPECT_EQ(kpk_draw(sq("d4"), sq("d5"), sq("d7"), BLACK), 0);
  EXPECT_EQ(kpk_draw(sq("d5"), sq("d6"), sq("d8"), WHITE), 0);
  // Rook pawn: the defender on the c-file ahead of the pawn when the strong king is on the a-file.
  EXPECT_EQ(kpk_draw(sq("a4"), sq("a3"), sq("c6"), WHITE), 1);
  EXPECT_EQ(kpk_draw(sq("a4"), sq("a3"), sq("c4"), WHITE), 0);
  EXPECT_EQ(kpk_draw(sq("a2"), sq("a1"), sq("c4"), WHITE), 1);   // a2 counts as a3
  EXPECT_EQ(kpk_draw(sq("a2"), sq("a1"), sq("c3"), WHITE), 0);
  // A dark-squared bishop cannot cover the light a8.
  EXPECT_EQ(kbpk_draw(sq("a5"), sq("c1"), sq("b7")), 1);
  EXPECT_EQ(kbpk_draw(sq("a5"), sq("d1"), sq("b7")), 0);
  EXPECT_EQ(kbpk_draw(sq("a5"), sq("c1"), sq("c6")), 0);
  EXPECT_EQ(kbpk_draw(sq("b5"), sq("c1"), sq("b7")), 0);
}

}  // namespace mailbox_material_test
