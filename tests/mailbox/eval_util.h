// Helpers of the evaluation tests: positions from FEN, square names.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "mailbox/eval/evaluate.h"
#include "common/boards.h"
#include "common/fen.h"

namespace eval_test {

using namespace quenfel;
using namespace quenfel::mailbox;

inline int sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// A position from a FEN (the counters, if present, are ignored).
inline std::unique_ptr<Position> from_fen(const std::string& fen) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<Position>();
  set_start_position(*pos);
  EXPECT_TRUE(quenfel::testing::read_fen_text(*pos, fen)) << fen;
  return pos;
}

// Fresh caches for each check, so every evaluation computes its entries.
struct Caches {
  std::unique_ptr<MaterialTable> material = new_material_table();
  std::unique_ptr<PawnTable> pawns = new_pawn_table();
};

inline EvalTerms terms_of(const Position& pos) {
  Caches c;
  EvalTerms t;
  evaluate_terms(pos, *c.material, *c.pawns, t);
  return t;
}

inline int eval_of(const Position& pos, int alpha = -MATE, int beta = MATE) {
  Caches c;
  return evaluate(pos, *c.material, *c.pawns, alpha, beta);
}

inline MaterialEntry material_of(const Position& pos) {
  MaterialEntry e{};
  compute_material(pos, e);
  return e;
}

inline PawnEntry pawns_of(const Position& pos) {
  PawnEntry e{};
  compute_pawns(pos, e);
  return e;
}

// The colour-flipped position: board mirrored across the middle rank with the colours
// exchanged, side to move, castling and en passant mirrored. Every piece list keeps the
// order of the original's list of the other colour, so anything that follows list order
// sees the same pieces in the same order.
inline std::unique_ptr<Position> flipped(const Position& pos) {
  auto f = std::make_unique<Position>(pos);
  for (int s = 0; s < 256; ++s) {
    int code = pos.board[s ^ 0xf0];
    if (code != EMPTY && code != OFFBOARD) code ^= 24;
    f->board[s] = code;
    f->castleCounter[s] = pos.castleCounter[s ^ 0xf0];
  }
  f->sideToMove = opposite(pos.sideToMove);
  f->epSquare = pos.epSquare ? pos.epSquare ^ 0xf0 : 0;
  f->lastCaptureSquare = pos.lastCaptureSquare ? pos.lastCaptureSquare ^ 0xf0 : 0;
  recompute_position(*f);
  auto copy_list = [&](int count, const int* from, int* to) {
    for (int i = 0; i < count; ++i) {
      to[i] = from[i] ^ 0xf0;
      f->listIndex[to[i]] = i;
    }
  };
  auto copy_side = [&](const SideBlock& from, SideBlock& to) {
    copy_list(from.pawnCount, from.pawnList, to.pawnList);
    copy_list(from.knightCount, from.knightList, to.knightList);
    copy_list(from.bishopCount, from.bishopList, to.bishopList);
    copy_list(from.rookCount, from.rookList, to.rookList);
    copy_list(from.queenCount, from.queenList, to.queenList);
  };
  copy_side(pos.white, f->black);
  copy_side(pos.black, f->white);
  return f;
}

// The same move in the flipped position.
inline Move flipped_move(Move m) {
  int captured = captured_code(m);
  return make_move_word(from_sq(m) ^ 0xf0, to_sq(m) ^ 0xf0, moving_type(m), captured ? captured ^ 24 : 0,
                        promotion_type(m), is_special(m));
}

inline int see_for_side(const Position& pos, Move m) {
  return pos.sideToMove == WHITE ? see_white(pos, m) : see_black(pos, m);
}

}  // namespace eval_test
