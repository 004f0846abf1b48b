// Validation of stored moves and the picker's legality test.
#include "bitboard/movegen/emit.h"
#include "core/stored_move.h"

namespace quenfel::bitboard {

using namespace detail;

template <int Us> bool move_valid(const Position& pos, Move m) {
  using S = Side<Us>;
  const int f = from_sq(m), t = to_sq(m), x = captured_code(m);
  const int type = moving_type(m);
  if (type < PAWN || type > KING || pos.board[f] != (Us | type)) return false;
  switch (type) {
    case PAWN:
      return stored_move::pawn_move_valid<Us>(pos, f, t, x, is_special(m));
    case KNIGHT:
      return x == pos.board[t];
    case BISHOP:
    case ROOK:
    case QUEEN:  // the path by the between mask (the mailbox board walks it)
      return x == pos.board[t] && !(Between[f][t] & occupancy(pos));
    default:  // king
      if (is_special(m) && pos.chess960) [[unlikely]] {
        constexpr int R = S::RankOffset;
        const Bitboard occ = occupancy(pos);
        return t == G1 + R ? castle960<Us>(pos, KING_SIDE, occ) == m
                           : t == C1 + R && castle960<Us>(pos, QUEEN_SIDE, occ) == m;
      }
      if (x != pos.board[t]) return false;
      // (A castling word from a Chess960 game is no move here, whatever its distance. The
      // mailbox board trusts the word's shape instead; both agree on every generated word.)
      if (KingDistance64[f][t] <= 1) return !is_special(m);
      if (castling_rook_file(m) != 0) return false;
      return stored_move::castling_valid<Us>(pos, t);
  }
}

template bool move_valid<WHITE>(const Position&, Move);
template bool move_valid<BLACK>(const Position&, Move);

template <int Us> bool pseudo_legal_is_legal(Position& pos, Move m) {
  constexpr int Them = opposite(Us);
  if (moving_type(m) == KING) return !attacked_by<Them>(pos, to_sq(m));
  if (is_unusual(m)) {
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    const bool legal = !attacked_by<Them>(pos, side<Us>(pos).kingSquare);
    unmake_move<Us>(pos, undo, m);
    return legal;
  }
  const int k = side<Us>(pos).kingSquare, from = from_sq(m);
  const int d = Direction64[k][from];
  if (d == 0 || Direction64[k][to_sq(m)] == d) return true;
  const Bitboard occ = occupancy(pos);
  if (Between[k][from] & occ) return true;
  const SideBlock& them = side<Them>(pos);
  const Bitboard opened = occ ^ SetMask[from];
  Bitboard hits = (d == 1 || d == -1 || d == 8 || d == -8)
                      ? rook_attacks(k, opened) & (them.rooks | them.queens)
                      : bishop_attacks(k, opened) & (them.bishops | them.queens);
  while (hits)
    if (Between[k][pop_lsb(hits)] & SetMask[from]) return false;
  return true;
}

template bool pseudo_legal_is_legal<WHITE>(Position&, Move);
template bool pseudo_legal_is_legal<BLACK>(Position&, Move);

}  // namespace quenfel::bitboard
