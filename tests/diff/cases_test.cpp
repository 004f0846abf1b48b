// Cases where the two boards once answered differently, with the answer both give now.
#include <gtest/gtest.h>

#include "lockstep.h"

namespace quenfel::diffgen {
namespace diff_cases_test {

int sq(const char* name) { return mb::make_square(name[0] - 'a', name[1] - '1'); }

// A stored pawn capture and a stored en-passant capture to the same square differ only in
// the special bit; make-move goes by that bit, so each is valid only in its own situation.
TEST(DiffCases, PawnCaptureWordsByTheirSpecialBit) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    const char* from;
    const char* to;
    int captured;
    bool en_passant;
    bool valid;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", BLACK_PAWN, true, true},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", BLACK_PAWN, false, false},  // target empty
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5", "d6", BLACK_PAWN, false, true},
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5", "d6", BLACK_PAWN, true, false},   // target occupied
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", WHITE_PAWN, true, true},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", WHITE_PAWN, false, false},
      {"4k3/8/8/8/4p3/3P4/8/4K3 b - - 0 1", "e4", "d3", WHITE_PAWN, false, true},
      {"4k3/8/8/8/4p3/3P4/8/4K3 b - - 0 1", "e4", "d3", WHITE_PAWN, true, false},
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    ASSERT_TRUE(read(*m, c.fen) && read(*b, c.fen));
    const mb::Move word = mb::make_move_word(sq(c.from), sq(c.to), PAWN, c.captured, 0, c.en_passant);
    const int mv = with_colour(m->sideToMove, [&]<int Us> { return mb::move_valid<Us>(*m, word); });
    const int bv = with_colour(b->sideToMove, [&]<int Us> { return bb::move_valid<Us>(*b, to_bitboard(word)); });
    EXPECT_EQ(mv != 0, c.valid) << c.fen << " " << c.from << c.to << (c.en_passant ? " en passant" : "");
    EXPECT_EQ(bv != 0, c.valid) << c.fen << " " << c.from << c.to << (c.en_passant ? " en passant" : "");
  }
}

// An en-passant square from a FEN that holds a piece is dropped: no pawn has just passed it,
// and an en-passant capture onto a piece would wreck the board.
TEST(DiffCases, OccupiedEnPassantSquareDropped) {
  quenfel::testing::init_boards();
  const char* fens[] = {"4k3/8/3B4/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1",
                        "4k3/8/8/8/3Pp3/3b4/8/4K3 b - d3 0 1",
                        // No double step can have led here: the queen would have given check
                        // through d4 before it, and exd3 would uncover it.
                        "8/8/8/2k5/3Pp3/8/8/4K1Q1 b - d3 0 1",
                        // The start square of the double step is occupied.
                        "4k3/3n4/8/3pP3/8/8/8/4K3 w - d6 0 1"};
  for (const char* fen : fens) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    ASSERT_TRUE(read(*m, fen) && read(*b, fen));
    const char* notes[5];
    EXPECT_EQ(mb::drop_impossible_rights(*m, notes), 1) << fen;
    EXPECT_EQ(bb::drop_impossible_rights(*b, notes), 1) << fen;
    EXPECT_EQ(m->epSquare, mb::NO_SQUARE) << fen;
    EXPECT_EQ(b->epSquare, bb::NO_SQUARE) << fen;
    bb::Move list[MAX_MOVES];
    const int n = legal(*b, list);
    for (int i = 0; i < n; ++i) EXPECT_FALSE(bb::is_special(list[i]) && bb::moving_type(list[i]) == PAWN) << fen;
  }
}

// With more than two checkers (a FEN no game reaches) the king must still not step along the
// line of any of them: the bishop on c4 x-rays g8 through the king on f7.
TEST(DiffCases, KingMovesUnderMoreThanTwoCheckers) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    const char* evasions;
  } cases[] = {
      {"8/5K1r/3k4/8/2b5/5q2/8/8 w - - 0 1", "f7e8 f7g6"},
      {"8/8/8/R3k3/8/8/1B6/4R2K b - - 0 1", "e5d6 e5f4"},
      {"4k3/8/5N2/8/8/8/8/4RK2 b - - 0 1", "e8d8 e8f7 e8f8"},  // two checkers
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    ASSERT_TRUE(read(*m, c.fen) && read(*b, c.fen));
    mb::Move ml[MAX_MOVES];
    bb::Move bl[MAX_MOVES];
    const bool white = m->sideToMove == WHITE;
    const int mn = white ? mb::gen_evasions<WHITE>(*m, ml) : mb::gen_evasions<BLACK>(*m, ml);
    const int bn = white ? bb::gen_evasions<WHITE>(*b, bl) : bb::gen_evasions<BLACK>(*b, bl);
    EXPECT_EQ(joined(texts(ml, mn)), c.evasions) << c.fen;
    EXPECT_EQ(joined(texts(bl, bn)), c.evasions) << c.fen;
    EXPECT_EQ(joined(texts(ml, legal(*m, ml))), c.evasions) << c.fen;
  }
}

}  // namespace diff_cases_test
}  // namespace quenfel::diffgen
