/*
 * Checks the conversions between text and the bitboard position: FEN fields into a Position, move
 * text into a move word, and move words back into text. The tests fill a Position through
 * position_from or read_fen and then read its fields directly. A castleCounter of 0 keeps a king
 * or rook square usable for castling, and 1 means it is spent, so a right needs both of its
 * squares at 0. Two of the tests walk shared case tables and print the case with each failed
 * comparison. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bitboard/support.h"
#include "common/notation_cases.h"
#include "shell/move_text.h"

namespace quenfel::bitboard::test {
namespace bitboard_notation_test {

TEST(BitboardNotation, FenFields) {
  Position pos = position_from("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  for (int s : {A1, E1, H1, A8, E8, H8}) EXPECT_EQ(pos.castleCounter[s], 1);
  // White keeps only the short side and black only the long one, so E1 and H1, E8 and A8 read 0
  // while the unused rook squares A1 and H8 read 1.
  pos = position_from("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
  EXPECT_EQ(pos.castleCounter[E1], 0);
  EXPECT_EQ(pos.castleCounter[H1], 0);
  EXPECT_EQ(pos.castleCounter[A1], 1);
  EXPECT_EQ(pos.castleCounter[E8], 0);
  EXPECT_EQ(pos.castleCounter[A8], 0);
  EXPECT_EQ(pos.castleCounter[H8], 1);

  struct EpCase {
    const char* field;
    int square;
  };
  // Squares count from a1 = 0 along the rank, so e3 is 2 * 8 + 4 = 20 and a6 is 5 * 8 + 0 = 40.
  // The board holds just the two kings: the reader takes the square from the field without asking
  // for a pawn that could capture.
  for (const EpCase& c : {EpCase{"e3", 20}, EpCase{"e6", 44}, EpCase{"-", NO_SQUARE}, EpCase{"a6", 40}}) {
    pos = position_from(std::string("4k3/8/8/8/8/8/8/4K3 w - ") + c.field);
    EXPECT_EQ(pos.epSquare, c.square) << c.field;
  }
  EXPECT_EQ(pos.rule50, 0);
  EXPECT_EQ(pos.lastCaptureSquare, NO_SQUARE);
  EXPECT_EQ(pos.ply, 0);

  pos = position_from("4k3/8/8/8/8/8/8/4K3 b - -");
  EXPECT_EQ(pos.sideToMove, BLACK);
  // The position still has black to move from the previous read, so this shows that read_fen
  // overwrites the old side instead of keeping it.
  ASSERT_TRUE(read_fen(pos, "4k3/8/8/8/8/8/8/4K3", "w", "-", "-"));
  EXPECT_EQ(pos.sideToMove, WHITE);
  EXPECT_EQ(pos.board[E8], BLACK_KING);
  EXPECT_EQ(pos.white.kingSquare, E1);
}

TEST(BitboardNotation, FenFieldsAsText) {
  for (const auto& c : quenfel::testing::FEN_FIELD_CASES) {
    const std::string where = std::string(c.side) + " " + c.castling + " " + c.en_passant + " " + (c.clock ? c.clock : "(none)");
    Position pos{};
    // The reader starts from a filled board, so an accepted case must replace the pieces, rights
    // and clock of the start position.
    set_start_position(pos);
    fen_fields::FenReport report;
    const bool taken = read_fen(pos, "r3k2r/8/8/8/8/8/8/R3K2R", c.side, c.castling, c.en_passant, c.clock, report);
    EXPECT_EQ(taken, c.rejected == nullptr) << where;
    if (c.rejected) {
      EXPECT_STREQ(report.rejected, c.rejected) << where;
      // For a refused FEN only the reported reason is checked; the position's fields are not
      // compared with the table.
      continue;
    }
    EXPECT_EQ(report.rejected, nullptr) << where;
    EXPECT_EQ(report.dropped_count, c.dropped) << where;
    for (int i = 0; i < report.dropped_count; ++i) EXPECT_NE(report.dropped[i], nullptr) << where;
    EXPECT_EQ(pos.sideToMove, c.side[0] == 'w' ? WHITE : BLACK) << where;
    // The rights are rebuilt from the counters in the order K, Q, k, q, the order c.rights must
    // use, since the two are compared as strings.
    std::string rights;
    if (pos.castleCounter[E1] == 0 && pos.castleCounter[H1] == 0) rights += 'K';
    if (pos.castleCounter[E1] == 0 && pos.castleCounter[A1] == 0) rights += 'Q';
    if (pos.castleCounter[E8] == 0 && pos.castleCounter[H8] == 0) rights += 'k';
    if (pos.castleCounter[E8] == 0 && pos.castleCounter[A8] == 0) rights += 'q';
    EXPECT_EQ(rights, c.rights) << where;
    EXPECT_EQ(pos.epSquare, c.ep[0] == '-' ? NO_SQUARE : square(c.ep)) << where;
    EXPECT_EQ(pos.rule50, c.rule50) << where;
    EXPECT_EQ(pos.ply, 0);
  }
  // A bad placement is named before a bad side.
  Position pos{};
  fen_fields::FenReport report;
  EXPECT_FALSE(read_fen(pos, "8/8", "x", "-", "-", nullptr, report));
  EXPECT_STREQ(report.rejected, setup_text::PLACEMENT);
}

// The bad texts cover nine and seven ranks, ranks of nine squares (4k4 is 4 + 1 + 4) and of seven
// (4K2), an empty text, and the digits 0 and 9. In 08 the squares still add up to eight, so the 0
// itself must cause the refusal. One Position serves all the texts, and after each refusal its
// board must hold no negative piece code.
TEST(BitboardNotation, FenPlacementMustHoldEightRanksOfEight) {
  Position pos{};
  for (const char* bad : {"4k3/8/8/8/8/8/8/4K3/8", "4k3/8/8/8/8/8/4K3", "4k4/8/8/8/8/8/8/4K3",
                          "4k3/8/8/8/8/8/8/4K2", "4k3/8/8/8/8/8/8/4K3N", "ppppppppp/8/8/8/8/8/8/4K3", "",
                          "08/4k3/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/04K3", "4k3/8/8/8/8/8/8/4K30", "4k39/8/8/8/8/8/8/4K3"}) {
    EXPECT_FALSE(read_fen(pos, bad, "w", "-", "-")) << bad;
    for (int s = 0; s < 64; ++s) EXPECT_GE(pos.board[s], 0);
  }
  EXPECT_TRUE(read_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"));
}

TEST(BitboardNotation, TextToMove) {
  Position pos = position_from("1k6/4P3/8/8/8/8/8/R3K2R w KQ - 0 1");
  // A pawn reaching the last rank needs its promotion letter; without one the text matches no move
  // rather than defaulting to a queen. The letter's case does not matter.
  EXPECT_EQ(quenfel::text_to_move(pos, "e7e8"), NO_MOVE);
  const Move q = quenfel::text_to_move(pos, "e7e8q");
  EXPECT_EQ(promotion_type(q), QUEEN);
  EXPECT_EQ(quenfel::text_to_move(pos, "e7e8Q"), q);
  EXPECT_EQ(promotion_type(quenfel::text_to_move(pos, "e7e8n")), KNIGHT);
  // Castling is written as the king's own two-square step and must give the castling constant, not
  // a plain king move.
  EXPECT_EQ(quenfel::text_to_move(pos, "e1g1"), WHITE_CASTLE_SHORT);
  EXPECT_EQ(quenfel::text_to_move(pos, "e1c1"), WHITE_CASTLE_LONG);
  EXPECT_EQ(quenfel::text_to_move(pos, "e1e3"), NO_MOVE);
  EXPECT_EQ(quenfel::text_to_move(pos, "a1a8"), make_move_word(A1, A8, ROOK));
  EXPECT_EQ(quenfel::text_to_move(pos, "e1"), NO_MOVE);
  // A move text is the move's own text: nothing may follow a move that does not promote.
  Position start = position_from(START_FEN);
  EXPECT_EQ(quenfel::text_to_move(start, "e2e4x"), NO_MOVE);
  EXPECT_EQ(quenfel::text_to_move(start, "e2e4"), make_move_word(square("e2"), square("e4"), PAWN));
}

TEST(BitboardNotation, MoveTextsMatchOnlyTheirOwnMove) {
  for (const auto& c : quenfel::testing::MOVE_TEXT_CASES) {
    Position pos = position_from(c.fen);
    const Move m = quenfel::text_to_move(pos, c.text);
    EXPECT_EQ(m != NO_MOVE, c.matches) << c.fen << " '" << c.text << "'";
    if (m != NO_MOVE) {
      // A null c.written means the move is written back exactly as it was read; otherwise
      // c.written holds the expected spelling.
      EXPECT_EQ(move_text(m), c.written != nullptr ? c.written : c.text);
    }
  }
}

TEST(BitboardNotation, MoveAndLineText) {
  char buf[64];
  // The captured rook leaves no trace in the text: only the two squares and the lower-case
  // promotion letter are written.
  move_to_text(buf, make_move_word(square("b7"), square("a8"), PAWN, BLACK_ROOK, KNIGHT));
  EXPECT_STREQ(buf, "b7a8n");
  move_to_text(buf, BLACK_CASTLE_SHORT);
  EXPECT_STREQ(buf, "e8g8");
  const Move line[2] = {make_move_word(square("e2"), square("e4"), PAWN),
                        make_move_word(square("e7"), square("e5"), PAWN)};
  line_to_text(line, 2, buf);
  EXPECT_STREQ(buf, "e2e4 e7e5");
  // The buffer still holds the previous line, so a line of no moves must write the terminator
  // itself.
  line_to_text(line, 0, buf);
  EXPECT_STREQ(buf, "");
}

}  // namespace bitboard_notation_test
}  // namespace quenfel::bitboard::test
