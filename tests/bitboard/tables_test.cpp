/*
 * Checks the precomputed bitboard tables against values worked out independently. Slider lookups
 * are compared with attacks walked square by square, and the layout of the shared slider tables is
 * recomputed from the mask sizes. The other tables are spot-checked with hand-written results,
 * mainly at corners, edges and unaligned pairs. The included support header fills the tables
 * during static initialisation, before a test reads them.
 */
#include <gtest/gtest.h>

#include "bitboard/support.h"

namespace quenfel::bitboard::test {
namespace bitboard_tables_test {

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= SetMask[square(n)];
  return b;
}

// Slider attacks the slow way, one step at a time.
Bitboard walk_attacks(int s, Bitboard occ, bool diagonal) {
  static constexpr int straight[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  static constexpr int diag[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const auto& dirs = diagonal ? diag : straight;
  Bitboard result = 0;
  for (const auto& d : dirs) {
    // Bounds are tested on file and rank separately, so a ray cannot wrap from the h file to the a
    // file.
    for (int f = file_of(s) + d[0], r = rank_of(s) + d[1]; f >= 0 && f < 8 && r >= 0 && r < 8; f += d[0], r += d[1]) {
      result |= SetMask[make_square(f, r)];
      // The blocker is added before the ray stops, so an occupied square of either colour counts
      // as attacked.
      if (occ & SetMask[make_square(f, r)]) break;
    }
  }
  return result;
}

TEST(BitboardTables, OccupancyMasksAndShifts) {
  // From a1 a rook reaches 14 squares, but a8 and h1 are not in the mask: a piece on the last
  // square of a ray hides nothing behind it.
  EXPECT_EQ(popcount(RookOccupancyMask[square("a1")]), 12);
  EXPECT_EQ(RookOccupancyMask[square("a1")], squares({"a2", "a3", "a4", "a5", "a6", "a7", "b1", "c1", "d1", "e1", "f1", "g1"}));
  EXPECT_EQ(popcount(RookOccupancyMask[square("e4")]), 10);
  EXPECT_EQ(popcount(BishopOccupancyMask[square("a1")]), 6);
  EXPECT_EQ(popcount(BishopOccupancyMask[square("d4")]), 9);
  int bishop_total = 0, rook_total = 0;
  for (int s = 0; s < 64; ++s) {
    // Each shift leaves exactly the mask's bits as index; offsets are consecutive blocks.
    EXPECT_EQ(BishopShift[s], 64 - popcount(BishopOccupancyMask[s])) << s;
    EXPECT_EQ(RookShift[s], 64 - popcount(RookOccupancyMask[s])) << s;
    EXPECT_EQ(BishopOffset[s], bishop_total);
    EXPECT_EQ(RookOffset[s], rook_total);
    // A mask of n bits needs 2^n slots: the a1 rook has 12 bits, so shift 52 and 4096 entries.
    bishop_total += 1 << (64 - BishopShift[s]);
    rook_total += 1 << (64 - RookShift[s]);
  }
  EXPECT_EQ(bishop_total, BISHOP_TABLE_SIZE);
  EXPECT_EQ(rook_total, ROOK_TABLE_SIZE);
}

// Every subset of every occupancy mask (and random occupancies outside it) looks up the
// attack set a ray walk gives.
TEST(BitboardTables, SliderLookupsEqualRayWalks) {
  TestRandom rng(7);
  for (int s = 0; s < 64; ++s) {
    for (bool diagonal : {false, true}) {
      const Bitboard mask = diagonal ? BishopOccupancyMask[s] : RookOccupancyMask[s];
      const int n = popcount(mask);
      for (std::uint64_t i = 0; i < (1ull << n); ++i) {
        Bitboard subset = 0, m = mask;
        // Bit k of i, counted from 0, decides whether the k-th lowest mask square is occupied; i =
        // 5 takes squares 0 and 2.
        for (int k = 0; m; ++k, m &= m - 1)
          if (i >> k & 1) subset |= m & (0 - m);
        // Pieces outside the mask, even on the slider's own square, must not change the result.
        const Bitboard occ = subset | (rng.next() & ~mask);
        const Bitboard got = diagonal ? bishop_attacks(s, occ) : rook_attacks(s, occ);
        ASSERT_EQ(got, walk_attacks(s, occ, diagonal)) << "square " << s << " diagonal " << diagonal;
      }
    }
  }
}

TEST(BitboardTables, EdgeCases) {
  const Bitboard a1_rook = rook_attacks(square("a1"), squares({"a3"}));
  EXPECT_TRUE(a1_rook & SetMask[square("a2")]);
  EXPECT_TRUE(a1_rook & SetMask[square("a3")]);
  EXPECT_FALSE(a1_rook & SetMask[square("a4")]);
  EXPECT_EQ(Between[square("a1")][square("h8")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
  // Four files but three ranks apart, so the squares share no line and the entry is empty.
  EXPECT_EQ(Between[square("e4")][square("a1")], 0u);
  EXPECT_EQ(Between[square("e1")][square("e2")], 0u);
  EXPECT_EQ(Between[square("h1")][square("e1")], squares({"f1", "g1"}));
  EXPECT_EQ(KnightAttacks[square("a1")], squares({"b3", "c2"}));
  EXPECT_EQ(popcount(KnightAttacks[square("d4")]), 8);
  EXPECT_EQ(KingAttacks[square("h8")], squares({"g8", "g7", "h7"}));
  EXPECT_EQ(WhitePawnAttacks[square("h2")], squares({"g3"}));
  EXPECT_EQ(BlackPawnAttacks[square("a7")], squares({"b6"}));
  // The value is the index step along the line: 9 is one rank (8) plus one file, 7 one rank less
  // one file, and 0 means no shared line.
  EXPECT_EQ(Direction64[square("a1")][square("h8")], 9);
  EXPECT_EQ(Direction64[square("h1")][square("a8")], 7);
  EXPECT_EQ(Direction64[square("e4")][square("e1")], -8);
  EXPECT_EQ(Direction64[square("a1")][square("b3")], 0);
  EXPECT_EQ(KingDistance64[square("a1")][square("h8")], 7);
  EXPECT_EQ(FileDistance64[square("a1")][square("c8")], 2);
  EXPECT_EQ(PassedMaskWhite[square("e4")],
            (FileMask[3] | FileMask[4] | FileMask[5]) & ~(rank_bb(0) | rank_bb(1) | rank_bb(2) | rank_bb(3)));
  EXPECT_EQ(PassedMaskBlack[square("a2")], squares({"a1", "b1"}));
  EXPECT_EQ(AdjacentFilesBelow[square("b2")], squares({"a1", "a2", "c1", "c2"}));
  EXPECT_EQ(FileSpanUp[square("c7")], squares({"c7", "c8"}));
  EXPECT_EQ(DiagonalMask[square("b1")], squares({"b1", "c2", "d3", "e4", "f5", "g6", "h7"}));
  EXPECT_EQ(AntiDiagonalMask[square("b1")], squares({"b1", "a2"}));
  EXPECT_EQ(RayNorthWest[square("c3")], squares({"b4", "a5"}));
  // The empty mask makes NO_SQUARE harmless in an AND or OR, with no branch needed.
  EXPECT_EQ(SetMask[NO_SQUARE], 0u);
}

}  // namespace bitboard_tables_test
}  // namespace quenfel::bitboard::test
