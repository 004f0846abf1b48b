// Validation of moves found elsewhere (killers, table moves) and the move picker's legality
// test for pseudo-legal moves.
#include "core/stored_move.h"
#include "mailbox/movegen/emit.h"

namespace quenfel::mailbox {

using namespace emit;

// A stored move was produced by one of our generators in some position, so its shape (jump,
// pawn step, castling word) is right; only what can differ between positions is checked.
template <int Us> bool move_valid(const Position& pos, Move m) {
  using Sq = Home<Us>;
  const int* b = pos.board;
  const int f = from_sq(m), t = to_sq(m), x = captured_code(m);
  switch (moving_type(m)) {
    case PAWN:
      return b[f] == (Us | PAWN) && stored_move::pawn_move_valid<Us>(pos, f, t, x, is_special(m));
    case KNIGHT:
      return b[f] == (Us | KNIGHT) && x == b[t];
    case BISHOP:  // the path by a walk over the cells (the bitboard board masks it)
      return b[f] == (Us | BISHOP) && x == b[t] && slider_reaches(b, t, f, BishopStep[t - f]);
    case ROOK:
      return b[f] == (Us | ROOK) && x == b[t] && slider_reaches(b, t, f, RookStep[t - f]);
    case QUEEN:
      return b[f] == (Us | QUEEN) && x == b[t] && slider_reaches(b, t, f, QueenStep[t - f]);
    case KING: {
      if (b[f] != (Us | KING)) return false;
      if (is_special(m) && pos.chess960) [[unlikely]]
        return t == Sq::G ? castle960<Us>(pos, KING_SIDE) == m : t == Sq::C && castle960<Us>(pos, QUEEN_SIDE) == m;
      if (x != b[t]) return false;
      if (!is_special(m)) return true;
      if (castling_rook_file(m) != 0) return false;  // a Chess960 castling, from another game
      return stored_move::castling_valid<Us>(pos, t);
    }
    default:
      return false;
  }
}

template bool move_valid<WHITE>(const Position&, Move);
template bool move_valid<BLACK>(const Position&, Move);

template <int Us> bool pseudo_legal_is_legal(Position& pos, Move m) {
  constexpr int Them = opposite(Us);
  const int k = side<Us>(pos).kingSquare;
  const int f = from_sq(m), t = to_sq(m);
  if (moving_type(m) == KING) return !attacked_by<Them>(pos, t);
  if (is_special(m)) {  // en passant empties two squares of a line: try it
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    const bool legal = !attacked_by<Them>(pos, k);
    unmake_move<Us>(pos, undo, m);
    return legal;
  }
  // Pin test: is f the first piece from the king on a line that an enemy slider behind it
  // moves along, and does the move leave that line?
  const int d = QueenStep[k - f];
  if (d == 0 || QueenStep[k - t] == d) return true;
  const int* b = pos.board;
  int x = k + d;
  while (b[x] == EMPTY) x += d;
  if (x != f) return true;
  x += d;
  while (b[x] == EMPTY) x += d;
  const int c = b[x];
  return !((c & Them) && PieceReach(c, x - k));
}

template bool pseudo_legal_is_legal<WHITE>(Position&, Move);
template bool pseudo_legal_is_legal<BLACK>(Position&, Move);

}  // namespace quenfel::mailbox
