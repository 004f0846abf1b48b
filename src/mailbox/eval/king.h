// King safety helpers used inline by the evaluation: whether a piece bears on a square next
// to the enemy king (read from the approach tables and the walk of geometry.h, no attack
// set is built).
#pragma once
#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"

namespace quenfel::mailbox {

inline bool knight_near_king(int sq, int king) { return KnightKingApproach[sq][king] != 0; }

inline bool bishop_near_king(const int* board, int sq, int king) {
  const int t = BishopKingApproach[sq][king];
  return t != 0 && walk_reaches(board, t, sq, BishopStep[t - sq]);
}

inline bool rook_near_king(const int* board, int sq, int king) {
  const int t = RookKingApproach[sq][king];
  return t != 0 && walk_reaches(board, t, sq, RookStep[t - sq]);
}

inline bool queen_near_king(const int* board, int sq, int king) {
  const int t1 = QueenKingApproach[sq][king];
  if (t1 == 0) return false;
  if (walk_reaches(board, t1, sq, QueenStep[t1 - sq])) return true;
  const int t2 = QueenKingApproach2[sq][king];
  return t2 != 0 && walk_reaches(board, t2, sq, QueenStep[t2 - sq]);
}

}  // namespace quenfel::mailbox
