/*
 * Checks the lookup tables the evaluation reads, by sampling known entries and by comparing whole
 * tables with their mirror images. Squares are indexed 16 to a row with the board on rows 4 to 11,
 * so s ^ 0xf0 swaps the two sides and leaves the file alone: a2 on row 5 becomes a7 on row 10. The
 * mailbox tables are read only after init_boards has run, while the 64-square forms are partly
 * checked at compile time and then against the mailbox copies.
 */
#include "eval_util.h"

using namespace eval_test;

namespace mailbox_tables_test {

struct TablesFixture : ::testing::Test {
  // Runs once for the suite and not before each test, which is enough because the tests only read
  // the tables.
  static void SetUpTestSuite() { quenfel::testing::init_boards(); }
};


using EvalTables = TablesFixture;

TEST_F(EvalTables, SquareTablesAndBlackCopies) {
  // White tables read like the diagrams, rank 1 at the bottom.
  EXPECT_EQ(KnightMg.white[sq("a8")], -135);
  EXPECT_EQ(KnightMg.white[sq("a1")], -50);
  EXPECT_EQ(PawnMg.white[sq("d4")], 25);
  EXPECT_EQ(PawnMg.white[sq("e3")], 15);
  EXPECT_EQ(BishopMg.white[sq("a1")], -18);
  EXPECT_EQ(RookMg.white[sq("d5")], 3);
  EXPECT_EQ(QueenMg.white[sq("h1")], -5);
  EXPECT_EQ(QueenMg.white[sq("h2")], 0);
  EXPECT_EQ(KingEg.white[sq("e4")], 24);
  EXPECT_EQ(KingEg.white[sq("e5")], 24);
  EXPECT_EQ(KnightEg.white[sq("b2")], -20);
  EXPECT_EQ(PasserWeight.white[sq("a7")], 256);
  EXPECT_EQ(CandidateEg.white[sq("c6")], 70);
  // The black copy of KnightMg has the -135 corners on rank 1 and -50..-25 on rank 8.
  EXPECT_EQ(KnightMg.black[sq("a1")], -135);
  EXPECT_EQ(KnightMg.black[sq("h1")], -135);
  // Black's rank 8 is White's rank 1, so these rows list White's first rank from a to h.
  const int knight_rank8[8] = {-50, -40, -30, -25, -25, -30, -40, -50};
  const int king_rank8[8] = {40, 50, 30, 10, 10, 30, 50, 40};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(KnightMg.black[make_square(f, 7)], knight_rank8[f]);
    EXPECT_EQ(KingMg.black[make_square(f, 7)], king_rank8[f]);
  }
  EXPECT_EQ(PasserWeight.black[sq("a2")], 256);
  // Nothing off the board.
  const SquareTable* all[] = {&PawnMg, &KnightMg, &KnightEg, &BishopMg, &BishopEg, &RookMg, &QueenMg, &QueenEg,
                              &KingMg, &KingEg, &PassedMg, &PasserWeight, &CandidateMg, &CandidateEg};
  // Walks all 256 indices, margins included, so a lookup that runs off the board must find 0 in
  // either copy.
  for (const SquareTable* t : all)
    for (int s = 0; s < 256; ++s)
      if (!on_board(s)) {
        ASSERT_EQ(t->white[s], 0) << s;
        ASSERT_EQ(t->black[s], 0) << s;
      } else {
        ASSERT_EQ(t->black[s], t->white[s ^ 0xf0]) << s;
      }
}

TEST_F(EvalTables, RankMasksAndRowTables) {
  // The index is a mask with one bit per row. An empty mask gives the far end of the board, 11 for
  // the lowest and 4 for the highest, and bits outside rows 4 to 11 count as empty.
  EXPECT_EQ(LowestRank[0], 11);
  EXPECT_EQ(HighestRank[0], 4);
  EXPECT_EQ(LowestRank[0xf00f], 11);  // only rows outside 4..11
  EXPECT_EQ(HighestRank[0xf00f], 4);
  EXPECT_EQ(LowestRank[(1 << 6) | (1 << 9)], 6);
  EXPECT_EQ(HighestRank[(1 << 6) | (1 << 9)], 9);
  EXPECT_EQ(RanksFrom[3], 0);
  EXPECT_EQ(RanksFrom[12], 0);
  EXPECT_EQ(RanksFrom[6], 0xffc0);
  EXPECT_EQ(RanksUpTo[6], 0x007f);
  EXPECT_EQ(ShelterPenalty.white[4], 0);
  EXPECT_EQ(ShelterPenalty.white[11], 36);
  // Black's row r reads White's row 15 - r, so 10 matches White's 5 and 4 matches White's 11.
  EXPECT_EQ(ShelterPenalty.black[10], 0);
  EXPECT_EQ(ShelterPenalty.black[4], 36);
  EXPECT_EQ(StormPenalty.white[6], 60);
  EXPECT_EQ(StormPenalty.black[9], 60);
  EXPECT_EQ(StormPenalty.black[4], 0);
}

TEST_F(EvalTables, TablesByBoardContent) {
  for (int type = PAWN; type <= KING; ++type) {
    EXPECT_EQ(SeeValue[type], SeeValue[WHITE | type]);
    EXPECT_EQ(SeeValue[type], SeeValue[BLACK | type]);
    EXPECT_EQ(TypeIndex[WHITE | type], type - 1);
    EXPECT_EQ(HistoryPiece[WHITE | type], type - 1);
    // White takes the indices from type - 1 and Black follows six higher, so the colours never
    // share a slot.
    EXPECT_EQ(HistoryPiece[BLACK | type], type + 5);
    EXPECT_EQ(MobilityTargetWhite[BLACK | type], 1);
    EXPECT_EQ(MobilityTargetWhite[WHITE | type], 0);
    EXPECT_EQ(MobilityTargetBlack[WHITE | type], 1);
    EXPECT_EQ(MobilityTargetBlack[BLACK | type], 0);
  }
  EXPECT_EQ(SeeValue[KNIGHT], 325);
  EXPECT_EQ(SeeValue[KING], 10000);
  EXPECT_EQ(SeeValue[EMPTY], 0);
  EXPECT_EQ(SeeValue[OFFBOARD], 0);
  // -1 marks content without a piece, so it must be ruled out before the value is used as an
  // index.
  EXPECT_EQ(TypeIndex[EMPTY], -1);
  EXPECT_EQ(TypeIndex[OFFBOARD], -1);
  EXPECT_EQ(MobilityTargetWhite[EMPTY], 1);
  EXPECT_EQ(MobilityTargetWhite[OFFBOARD], 0);
  EXPECT_EQ(MobilityTargetBlack[OFFBOARD], 0);
}

TEST_F(EvalTables, CanonicalHelpersForTheBitboardBuild) {
  // The 64-square copies: black reads the square mirrored across the middle rank.
  constexpr eval::Table64 black_knight = eval::mirrored(eval::KnightMg);
  static_assert(black_knight[0] == -135 && black_knight[7] == -135 && black_knight[56] == -50);
  constexpr eval::Table64 shelter = eval::square_table_by_rank(eval::ShelterPenaltyByRank);
  static_assert(shelter[eval::sq64("c3")] == 11 && shelter[eval::sq64("h8")] == 36 && shelter[eval::sq64("a2")] == 0);
  quenfel::testing::init_boards();
  for (int s = 0; s < 64; ++s) {
    // The low three bits are the file and the rest the rank: 10 gives file 2 and rank 1, which is
    // c2.
    const int mailbox_sq = make_square(s & 7, s >> 3);
    EXPECT_EQ(KingMg.black[mailbox_sq], eval::mirrored(eval::KingMg)[s]);
    EXPECT_EQ(PasserWeight.black[mailbox_sq], eval::mirrored(eval::PasserWeight)[s]);
  }
}

}  // namespace mailbox_tables_test
