// Validation of stored moves, the picker's legality test and checks of positions from
// outside.
#include <algorithm>

#include "bitboard/movegen/emit.h"
#include "core/fen_fields.h"
#include "core/setup_text.h"

namespace quenfel::bitboard {

using namespace detail;

template <int Us> int move_valid(const Position& pos, Move m) {
  using S = Side<Us>;
  constexpr int Them = S::Them;
  const int f = from_sq(m), t = to_sq(m), x = captured_code(m);
  const int type = moving_type(m);
  if (type < PAWN || type > KING || pos.board[f] != (Us | type)) return 0;
  switch (type) {
    case PAWN:
      if (x != 0) {
        // A capture word and an en-passant word to the same square differ only in the
        // special bit, and make-move goes by that bit: each is valid only in its own
        // situation.
        if (pos.board[t] != EMPTY) return x == pos.board[t] && !is_special(m);
        return is_special(m) && x == (Them | PAWN) && t == pos.epSquare && pos.board[t - S::Up] == (Them | PAWN);
      }
      if (t - f == S::Up) return pos.board[t] == EMPTY;
      return pos.board[t] == EMPTY && pos.board[t - S::Up] == EMPTY;
    case KNIGHT:
      return x == pos.board[t];
    case BISHOP:
    case ROOK:
    case QUEEN:
      return x == pos.board[t] && !(Between[f][t] & occupancy(pos));
    default:  // king
      if (is_special(m) && pos.chess960) [[unlikely]] {
        constexpr int R = S::RankOffset;
        const Bitboard occ = occupancy(pos);
        return t == G1 + R ? castle960<Us>(pos, KING_SIDE, occ) == m
                           : t == C1 + R && castle960<Us>(pos, QUEEN_SIDE, occ) == m;
      }
      if (x != pos.board[t]) return 0;
      // (A castling word from a Chess960 game is no move here, whatever its distance.)
      if (KingDistance64[f][t] <= 1) return !is_special(m);
      if (raw(m) >> 24) return 0;
      {
        constexpr int R = S::RankOffset;
        if (pos.castleCounter[E1 + R] != 0) return 0;
        int passed;
        if (t == C1 + R) {
          if (pos.castleCounter[A1 + R] != 0 || pos.board[B1 + R] || pos.board[C1 + R] || pos.board[D1 + R])
            return 0;
          passed = D1 + R;
        } else if (t == G1 + R) {
          if (pos.castleCounter[H1 + R] != 0 || pos.board[F1 + R] || pos.board[G1 + R]) return 0;
          passed = F1 + R;
        } else {
          return 0;
        }
        return !attacked_by<Them>(pos, E1 + R) && !attacked_by<Them>(pos, passed) && !attacked_by<Them>(pos, t);
      }
  }
}

template <int Us> int move_generated(const Position& pos, Move m) {
  Move moves[MAX_MOVES];
  const int n = is_tactical(m) ? gen_captures<Us>(pos, moves) : gen_quiets<Us>(pos, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i] == m) return 1;
  return 0;
}

template <int Us> bool pseudo_legal_is_legal(Position& pos, Move m) {
  constexpr int Them = Us ^ 24;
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

template int move_valid<WHITE>(const Position&, Move);
template int move_valid<BLACK>(const Position&, Move);
template int move_generated<WHITE>(const Position&, Move);
template int move_generated<BLACK>(const Position&, Move);
template bool pseudo_legal_is_legal<WHITE>(Position&, Move);
template bool pseudo_legal_is_legal<BLACK>(Position&, Move);

namespace {

// More pawns than eight, or more pieces of a kind than the pawns missing could have
// promoted to.
bool material_impossible(const Position& pos, int colour) {
  int count[7] = {};
  for (int sq = 0; sq < 64; ++sq)
    if (pos.board[sq] != EMPTY && (pos.board[sq] & 24) == colour) count[pos.board[sq] & 7]++;
  if (count[PAWN] > 8) return true;
  const int extra = std::max(0, count[KNIGHT] - 2) + std::max(0, count[BISHOP] - 2) +
                    std::max(0, count[ROOK] - 2) + std::max(0, count[QUEEN] - 1);
  return extra > 8 - count[PAWN];
}

// The double step that left en-passant square e: its start square is empty, and before it
// the side now to move was not in check (else the capture could uncover a check that no
// game can produce, and the evasions would play an illegal move).
bool double_step_possible(const Position& pos, int e) {
  const bool white = pos.sideToMove == WHITE;
  const int origin = white ? e + 8 : e - 8, victim = white ? e - 8 : e + 8;
  if (pos.board[origin] != EMPTY) return false;
  Position before = pos;
  before.board[victim] = EMPTY;
  before.board[origin] = white ? BLACK_PAWN : WHITE_PAWN;
  recompute_position(before);
  return white ? !in_check<WHITE>(before) : !in_check<BLACK>(before);
}

}  // namespace

const char* position_problem(const Position& pos) {
  int white_kings = 0, black_kings = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int code = pos.board[sq];
    if (code == WHITE_KING) ++white_kings;
    if (code == BLACK_KING) ++black_kings;
    if ((code & 7) == PAWN && (sq < 8 || sq >= 56)) return setup_text::PAWN_ON_BACK_RANK;
  }
  if (white_kings != 1) return setup_text::WHITE_KINGS;
  if (black_kings != 1) return setup_text::BLACK_KINGS;
  if (material_impossible(pos, WHITE)) return setup_text::WHITE_MATERIAL;
  if (material_impossible(pos, BLACK)) return setup_text::BLACK_MATERIAL;
  const bool other_in_check = pos.sideToMove == WHITE ? attacked_by<WHITE>(pos, pos.black.kingSquare)
                                                      : attacked_by<BLACK>(pos, pos.white.kingSquare);
  if (other_in_check) return setup_text::OTHER_SIDE_IN_CHECK;
  return nullptr;
}

int drop_impossible_rights(Position& pos, const char* notes[5]) {
  int n = fen_fields::drop_contradicted_castling(pos, notes);
  if (pos.epSquare != NO_SQUARE) {
    const bool white = pos.sideToMove == WHITE;
    const int ep = pos.epSquare;
    const bool rank_ok = white ? (ep >= 40 && ep < 48) : (ep >= 16 && ep < 24);
    // The square a pawn has just passed is empty; en passant onto a piece would wreck the board.
    const bool pawn_ok = rank_ok && pos.board[ep] == EMPTY &&
                         pos.board[white ? ep - 8 : ep + 8] == (white ? BLACK_PAWN : WHITE_PAWN);
    if (!pawn_ok) {
      pos.epSquare = NO_SQUARE;
      notes[n++] = setup_text::EN_PASSANT;
    } else if (!double_step_possible(pos, ep)) {
      pos.epSquare = NO_SQUARE;
      notes[n++] = setup_text::EN_PASSANT_UNREACHABLE;
    }
  }
  return n;
}

}  // namespace quenfel::bitboard
