// Small building blocks shared by the bitboard generators (internal to movegen/bitboard).
#pragma once
#include <algorithm>

#include "bitboard/movegen/movegen.h"

namespace quenfel::bitboard::detail {

template <int D> constexpr Bitboard shift_by(Bitboard b) {
  if constexpr (D > 0) return b << D;
  else return b >> -D;
}

// Constants of the side Us.
template <int Us> struct Side {
  static constexpr int Them = opposite(Us);
  static constexpr int Up = Us == WHITE ? 8 : -8;
  // Capture steps towards the a-file and towards the h-file.
  static constexpr int UpWest = Us == WHITE ? 7 : -9;
  static constexpr int UpEast = Us == WHITE ? 9 : -7;
  static constexpr Bitboard Rank3 = Us == WHITE ? rank_bb(2) : rank_bb(5);
  static constexpr Bitboard Rank4 = Us == WHITE ? rank_bb(3) : rank_bb(4);
  static constexpr Bitboard Rank7 = Us == WHITE ? rank_bb(6) : rank_bb(1);
  static constexpr Bitboard Rank8 = Us == WHITE ? rank_bb(7) : rank_bb(0);
  static constexpr int CaptureCodeEP = Them | PAWN;
  static constexpr int RankOffset = Us == WHITE ? 0 : 56;
  static constexpr Move CastleShort = Us == WHITE ? WHITE_CASTLE_SHORT : BLACK_CASTLE_SHORT;
  static constexpr Move CastleLong = Us == WHITE ? WHITE_CASTLE_LONG : BLACK_CASTLE_LONG;
  // Squares from which an own pawn attacks a square s: the enemy's pawn attacks of s.
  static const Bitboard* pawn_from() { return Us == WHITE ? BlackPawnAttacks : WhitePawnAttacks; }
  static const Bitboard* pawn_attacks() { return Us == WHITE ? WhitePawnAttacks : BlackPawnAttacks; }
};

constexpr std::uint32_t word_base(int from, int type) {
  return static_cast<std::uint32_t>(from) << 6 | static_cast<std::uint32_t>(type) << 12;
}

// Quiet moves to every target, ascending.
inline Move* emit_quiets(Move* out, std::uint32_t base, Bitboard targets) {
  while (targets) *out++ = Move(base | static_cast<std::uint32_t>(pop_lsb(targets)));
  return out;
}
// Captures of every target, ascending, with the code found on the board.
inline Move* emit_captures(Move* out, const Position& pos, std::uint32_t base, Bitboard targets) {
  while (targets) {
    const int t = pop_lsb(targets);
    *out++ = Move(base | static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(pos.board[t]) << 15);
  }
  return out;
}
// The four promotions of one pawn move, queen, knight, rook, bishop.
inline Move* emit_promotions(Move* out, std::uint32_t word) {
  out[0] = Move(word | QUEEN << 20);
  out[1] = Move(word | KNIGHT << 20);
  out[2] = Move(word | ROOK << 20);
  out[3] = Move(word | BISHOP << 20);
  return out + 4;
}
// Pawn moves onto each target from target - step; four promotions on the last rank.
// With capture, the captured code is read from the board.
template <int Us, int Step, bool Capture>
inline Move* emit_pawn_moves(Move* out, const Position& pos, Bitboard targets) {
  while (targets) {
    const int t = pop_lsb(targets);
    std::uint32_t word = word_base(t - Step, PAWN) | static_cast<std::uint32_t>(t);
    if constexpr (Capture) word |= static_cast<std::uint32_t>(pos.board[t]) << 15;
    if (SetMask[t] & Side<Us>::Rank8) out = emit_promotions(out, word);
    else *out++ = Move(word);
  }
  return out;
}

// Chess960 castling to one wing: the king from its home to g1 (c1), the rook from its home
// to f1 (d1), while the counters of both homes are 0. Every square from either piece to
// its destination holds nothing but these two; the king's square, the squares it passes
// and its target are not attacked; and a rook leaving b1 for d1 does not open the rank
// between a rook or queen on a1 and the king arriving on c1. NO_MOVE when any of it fails.
// Out of line: the generators of standard chess carry only the test that skips it.
template <int Us> [[gnu::noinline]] Move castle960(const Position& pos, int wing, Bitboard occ) {
  constexpr int Them = opposite(Us);
  constexpr int R = Side<Us>::RankOffset;
  const CastleHome& home = castle_home<Us>(pos);
  const int k = home.king, r = home.rook[wing];
  if (pos.castleCounter[k] != 0 || pos.castleCounter[r] != 0) return NO_MOVE;
  const int king_to = (wing == KING_SIDE ? G1 : C1) + R, rook_to = (wing == KING_SIDE ? F1 : D1) + R;
  const int low = std::min(std::min(k, r), std::min(king_to, rook_to));
  const int high = std::max(std::max(k, r), std::max(king_to, rook_to));
  const Bitboard span = (SetMask[high] << 1) - SetMask[low];
  if (occ & span & ~(SetMask[k] | SetMask[r])) return NO_MOVE;
  const int step = king_to > k ? 1 : -1;
  for (int s = k;; s += step) {
    if (attacked_by<Them>(pos, s)) return NO_MOVE;
    if (s == king_to) break;
  }
  const SideBlock& them = side<Them>(pos);
  if (r == B1 + R && ((them.rooks | them.queens) & SetMask[A1 + R])) return NO_MOVE;
  return make_castling_word(k, king_to, r, true);
}

// Castling king side, then queen side, under the usual conditions.
template <int Us> inline Move* emit_castling(Move* out, const Position& pos, Bitboard occ) {
  constexpr int Them = opposite(Us);
  constexpr int R = Side<Us>::RankOffset;
  if (pos.chess960) [[unlikely]] {
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing)
      if (const Move m = castle960<Us>(pos, wing, occ); m != NO_MOVE) *out++ = m;
    return out;
  }
  if (pos.castleCounter[E1 + R] != 0) return out;
  if (pos.castleCounter[H1 + R] == 0 && !(occ & (SetMask[F1 + R] | SetMask[G1 + R])) &&
      !attacked_by<Them>(pos, E1 + R) && !attacked_by<Them>(pos, F1 + R) && !attacked_by<Them>(pos, G1 + R))
    *out++ = Side<Us>::CastleShort;
  if (pos.castleCounter[A1 + R] == 0 && !(occ & (SetMask[B1 + R] | SetMask[C1 + R] | SetMask[D1 + R])) &&
      !attacked_by<Them>(pos, E1 + R) && !attacked_by<Them>(pos, D1 + R) && !attacked_by<Them>(pos, C1 + R))
    *out++ = Side<Us>::CastleLong;
  return out;
}

}  // namespace quenfel::bitboard::detail

namespace quenfel::bitboard::detail {

// True when a piece of colour By attacks s over the given occupancy.
template <int By> inline bool attacked_over(const Position& pos, int s, Bitboard occ) {
  const SideBlock& by = side<By>(pos);
  const Bitboard* const PawnFrom = By == WHITE ? BlackPawnAttacks : WhitePawnAttacks;
  return (PawnFrom[s] & by.pawns) || (KnightAttacks[s] & by.knights) ||
         (bishop_attacks(s, occ) & (by.bishops | by.queens)) || (rook_attacks(s, occ) & (by.rooks | by.queens)) ||
         (KingAttacks[s] & SetMask[by.kingSquare]);
}

// Pieces of `own` that stand alone between square k and a slider of `sliders` that moves
// along that line: the pinned pieces when k is the own king and the sliders are the
// enemy's, the discovering pieces when k is the enemy king and the sliders are one's own.
inline Bitboard shielding_pieces(int k, Bitboard own, Bitboard diagonal_sliders, Bitboard straight_sliders,
                                 Bitboard occ) {
  Bitboard result = 0;
  Bitboard snipers = (BishopEmptyAttacks[k] & diagonal_sliders) | (RookEmptyAttacks[k] & straight_sliders);
  while (snipers) {
    const Bitboard between = Between[k][pop_lsb(snipers)] & occ;
    if (between && !more_than_one(between) && (between & own)) result |= between;
  }
  return result;
}

}  // namespace quenfel::bitboard::detail
