#include "eval_util.h"

using namespace eval_test;
using eval::MF_BISHOPS;
using eval::MF_LAZY;
using eval::MF_ROOK_PAWN;
using eval::MF_SCALE;

namespace {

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
    // Bishop and pawn against bishop: White 4, and Black 2 read with White's lowered weight.
    {"4kb2/8/8/8/8/8/P7/2B1K3 w - -", 80, 90, 235, MF_SCALE | MF_BISHOPS, 4, 2},
    // Rook and pawn against rook.
    {"r3k3/8/8/8/8/8/P7/R3K3 w - -", 80, 90, 213, MF_SCALE | MF_ROOK_PAWN, 16, 2},
    // Rook and pawn against bishop and knight: White's one-pawn rule lowers Black's weight
    // from 2 to 1 first, so Black's scale comes out 0 instead of 2.
    {"1n2kb2/8/8/8/8/8/P7/R3K3 w - -", -70, -60, 213, MF_SCALE, 8, 0},
    // The same with the colours exchanged: without a carry-over Black's side gets 8, White 2.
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

}  // namespace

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

namespace {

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

}  // namespace

TEST(CanWin, Cases) {
  for (const CanWinCase& c : CanWinCases) {
    auto pos = from_fen(c.fen);
    EXPECT_EQ(can_win(*pos), c.expected) << c.fen;
  }
}

TEST(CanWin, PawnEndingRules) {
  init_tables_once();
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
