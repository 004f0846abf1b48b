// Fixed patterns on known squares: bishops trapped behind an enemy pawn, centre pawns
// blocked with their bishop still behind them, rooks shut in by their own king. Both boards
// read them from their board array of piece codes through a map from the canonical square
// (a1 = 0 .. h8 = 63) to their own numbering, so every pattern is written once.
#pragma once
#include "core/types.h"
#include "eval/terms.h"

namespace quenfel::eval {

namespace detail {

// The patterns of one side, added from that side's point of view (Us = WHITE or BLACK);
// the black patterns are the white ones mirrored across the middle rank.
template <class Map, int Us> inline void side_patterns(const int* board, int& mg, int& eg) {
  constexpr int Them = opposite(Us);
  constexpr int Sign = Us == WHITE ? 1 : -1;
  constexpr int Bishop = Us | BISHOP, Rook = Us | ROOK, King = Us | KING, Pawn = Us | PAWN;
  constexpr int EnemyPawn = Them | PAWN;
  constexpr int Mirror = Us == WHITE ? 0 : 56;  // rank r <-> rank 7 - r
  auto at = [board](const char* name) { return board[Map::sq(sq64(name) ^ Mirror)]; };

  // Bishop trapped on a7 (or b8) by a pawn on b6 (or c7), and the same on the king side.
  if ((at("a7") == Bishop && at("b6") == EnemyPawn) || (at("b8") == Bishop && at("c7") == EnemyPawn)) {
    mg -= Sign * TRAPPED_BISHOP_DEEP;
    eg -= Sign * TRAPPED_BISHOP_DEEP;
  }
  if ((at("h7") == Bishop && at("g6") == EnemyPawn) || (at("g8") == Bishop && at("f7") == EnemyPawn)) {
    mg -= Sign * TRAPPED_BISHOP_DEEP;
    eg -= Sign * TRAPPED_BISHOP_DEEP;
  }
  if (at("a6") == Bishop && at("b5") == EnemyPawn) {
    mg -= Sign * TRAPPED_BISHOP;
    eg -= Sign * TRAPPED_BISHOP;
  }
  if (at("h6") == Bishop && at("g5") == EnemyPawn) {
    mg -= Sign * TRAPPED_BISHOP;
    eg -= Sign * TRAPPED_BISHOP;
  }
  // Centre pawn on its home square, blocked, with the bishop still shut in behind it.
  if (at("d2") == Pawn && at("d3") != EMPTY && at("c1") == Bishop) mg -= Sign * BLOCKED_CENTRE_PAWN_MG;
  if (at("e2") == Pawn && at("e3") != EMPTY && at("f1") == Bishop) mg -= Sign * BLOCKED_CENTRE_PAWN_MG;
  // King stepped aside without castling and shuts its rook in.
  if ((at("c1") == King || at("b1") == King) && (at("a1") == Rook || at("a2") == Rook || at("b1") == Rook))
    mg -= Sign * SHUT_IN_ROOK_MG;
  if ((at("f1") == King || at("g1") == King) && (at("h1") == Rook || at("h2") == Rook || at("g1") == Rook))
    mg -= Sign * SHUT_IN_ROOK_MG;
}

}  // namespace detail

// Adds every pattern of both sides to mg / eg (White's point of view). Map::sq(int) maps a
// canonical square to an index of board.
template <class Map> inline void add_patterns(const int* board, int& mg, int& eg) {
  detail::side_patterns<Map, WHITE>(board, mg, eg);
  detail::side_patterns<Map, BLACK>(board, mg, eg);
}

}  // namespace quenfel::eval
