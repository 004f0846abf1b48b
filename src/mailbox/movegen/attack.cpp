// Attack test, gives-check test, passed-pawn test.
#include "mailbox/movegen/movegen.h"

namespace quenfel::mailbox {

template <int By> bool attacked_by(const Position& pos, int s) {
  const SideBlock& a = side<By>(pos);
  const int* b = pos.board;
  if (a.pawnAttackCount[s] != 0) return true;
  for (int i = 0; i < a.knightCount; ++i)
    if (KnightStep[s - a.knightList[i]]) return true;
  for (int i = 0; i < a.bishopCount; ++i) {
    const int f = a.bishopList[i];
    if (slider_reaches(b, s, f, BishopStep[s - f])) return true;
  }
  for (int i = 0; i < a.rookCount; ++i) {
    const int f = a.rookList[i];
    if (slider_reaches(b, s, f, RookStep[s - f])) return true;
  }
  for (int i = 0; i < a.queenCount; ++i) {
    const int f = a.queenList[i];
    if (slider_reaches(b, s, f, QueenStep[s - f])) return true;
  }
  return KingStep[s - a.kingSquare] != 0;
}

template <int Us> int gives_check(Position& pos, Move m) {
  constexpr int Them = opposite(Us);
  const int k = side<Them>(pos).kingSquare;
  if (is_unusual(m)) {  // promotion, castling, en passant: try it
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    const int r = attacked_by<Us>(pos, k);
    unmake_move<Us>(pos, undo, m);
    return r;
  }
  const int* b = pos.board;
  const int from = from_sq(m), to = to_sq(m);
  // Direct: the piece (still on `from`) would reach the king from `to`.
  if (PieceReach(b[from], to - k)) {
    const int t = AnyStep[to - k];
    int x = to + t;
    while (b[x] == EMPTY) x += t;
    if (x == k) return 1;
  }
  // Discovered: `from` is the first piece on a line from the king, the move leaves that
  // line, and behind `from` stands one of our pieces that moves along it.
  const int t = QueenStep[k - from];
  if (t == 0 || t == QueenStep[k - to]) return 0;
  int x = k + t;
  while (b[x] == EMPTY) x += t;
  if (x != from) return 0;
  x += t;
  while (b[x] == EMPTY) x += t;
  const int c = b[x];
  return (c & Us) && PieceReach(c, x - k) ? 1 : 0;  // a border cell has no colour bit
}

template <int Us> bool pawn_passed(const Position& pos, int s) {
  s &= 255;
  const int* b = pos.board;
  if constexpr (Us == WHITE) {
    for (int r = s + 16; r <= H7; r += 16)
      if (b[r - 1] == BLACK_PAWN || b[r] == BLACK_PAWN || b[r + 1] == BLACK_PAWN) return false;
  } else {
    for (int r = s - 16; r >= A2; r -= 16)
      if (b[r - 1] == WHITE_PAWN || b[r] == WHITE_PAWN || b[r + 1] == WHITE_PAWN) return false;
  }
  return true;
}

bool list_contains(int count, int value, const int* list) {
  for (int i = 0; i < count; ++i)
    if (list[i] == value) return true;
  return false;
}

template bool attacked_by<WHITE>(const Position&, int);
template bool attacked_by<BLACK>(const Position&, int);
template int gives_check<WHITE>(Position&, Move);
template int gives_check<BLACK>(Position&, Move);
template bool pawn_passed<WHITE>(const Position&, int);
template bool pawn_passed<BLACK>(const Position&, int);

}  // namespace quenfel::mailbox
