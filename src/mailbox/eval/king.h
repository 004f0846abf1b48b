// King safety helpers used inline by the evaluation: whether a piece bears on a square next
// to the enemy king (read from the approach tables, no attack set is built).
#pragma once
#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"

namespace quenfel::mailbox {

// True when the slider on `piece` reaches t: every square strictly between is empty.
inline bool slider_reaches(const int* board, int piece, int t, const std::int8_t* step_table) {
  const int step = step_table[t - piece];  // from t towards the piece
  int u = t + step;
  while (board[u] == EMPTY) u += step;
  return u == piece;
}

inline bool knight_near_king(int sq, int king) { return KnightKingApproach[sq][king] != 0; }

inline bool bishop_near_king(const int* board, int sq, int king) {
  const int t = BishopKingApproach[sq][king];
  return t != 0 && slider_reaches(board, sq, t, BishopStep);
}

inline bool rook_near_king(const int* board, int sq, int king) {
  const int t = RookKingApproach[sq][king];
  return t != 0 && slider_reaches(board, sq, t, RookStep);
}

inline bool queen_near_king(const int* board, int sq, int king) {
  const int t1 = QueenKingApproach[sq][king];
  if (t1 == 0) return false;
  if (slider_reaches(board, sq, t1, QueenStep)) return true;
  const int t2 = QueenKingApproach2[sq][king];
  return t2 != 0 && slider_reaches(board, sq, t2, QueenStep);
}

}  // namespace quenfel::mailbox
