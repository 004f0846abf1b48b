// Helpers of the bitboard evaluation tests: positions from FEN on either board, and the translation of squares and moves from the mailbox board.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "bitboard/board/position.h"
#include "mailbox/board/position.h"
#include "bitboard/eval/evaluate.h"
#include "mailbox/eval/evaluate.h"
#include "bitboard/movegen/movegen.h"
#include "mailbox/movegen/movegen.h"
#include "common/boards.h"
#include "common/fen.h"

namespace evalbb_test {

using namespace quenfel;
namespace mb = quenfel::mailbox;
namespace bb = quenfel::bitboard;

// Gives the evaluation tests matching positions on both boards and runs evaluations and exchanges
// on them. The two loaders initialise the boards' tables, set up a start position and read the FEN
// over it, so a test can load one FEN twice and compare results. Moves and squares go one way
// only, from the mailbox form to the bitboard form. bb_eval and bb_terms build new caches on each
// call, while a test that studies reuse keeps a Caches of its own.
inline std::unique_ptr<bb::Position> bitboard_from_fen(const std::string& fen) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<bb::Position>();
  bb::set_start_position(*pos);
  EXPECT_TRUE(quenfel::testing::read_fen_text(*pos, fen)) << fen;
  return pos;
}

inline std::unique_ptr<mb::Position> mailbox_from_fen(const std::string& fen) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<mb::Position>();
  mb::set_start_position(*pos);
  // A failed read is recorded but does not stop the test, and the position is still returned.
  EXPECT_TRUE(quenfel::testing::read_fen_text(*pos, fen)) << fen;
  return pos;
}

// "e4" -> 28.
inline int sq(const char* name) { return bb::make_square(name[0] - 'a', name[1] - '1'); }

// A mailbox square (playing squares only) on the 64-square board; the mailbox's 0 (no
// square) becomes 64.
inline int to64(int sq256) {
  if (sq256 == 0) return bb::NO_SQUARE;
  // The mailbox is 16 squares wide with the playing area starting at file 4 and rank 4: e4 is 7 *
  // 16 + 8 = 120, which gives file 4, rank 3 and so 28.
  return bb::make_square((sq256 & 15) - 4, (sq256 >> 4) - 4);
}

// Only the squares are translated; type, captured piece, promotion and special flag pass through
// unchanged, so both boards must number them alike.
inline bb::Move to_bitboard(mb::Move m) {
  return bb::make_move_word(to64(mb::from_sq(m)), to64(mb::to_sq(m)), mb::moving_type(m), mb::captured_code(m),
                            mb::promotion_type(m), mb::is_special(m));
}

struct Caches {
  std::unique_ptr<mb::MaterialTable> mb_material = mb::new_material_table();
  std::unique_ptr<mb::PawnTable> mb_pawns = mb::new_pawn_table();
  std::unique_ptr<bb::MaterialTable> bb_material = bb::new_material_table();
  std::unique_ptr<bb::PawnTable> bb_pawns = bb::new_pawn_table();
};

// The default window is the full one; a narrower window can trigger the lazy exit and return a
// rougher value.
inline int bb_eval(const bb::Position& pos, int alpha = -MATE, int beta = MATE) {
  Caches c;
  return bb::evaluate(pos, *c.bb_material, *c.bb_pawns, alpha, beta);
}

inline bb::EvalTerms bb_terms(const bb::Position& pos) {
  Caches c;
  bb::EvalTerms t;
  bb::evaluate_terms(pos, *c.bb_material, *c.bb_pawns, t);
  return t;
}

// The side to move picks the colour's version, so the move must belong to that side.
inline int bb_see(const bb::Position& pos, bb::Move m) {
  return pos.sideToMove == WHITE ? bb::see_white(pos, m) : bb::see_black(pos, m);
}
inline int mb_see(const mb::Position& pos, mb::Move m) {
  return pos.sideToMove == WHITE ? mb::see_white(pos, m) : mb::see_black(pos, m);
}

}  // namespace evalbb_test
