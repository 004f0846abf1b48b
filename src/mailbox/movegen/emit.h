// Building blocks shared by the mailbox generators: move words, one helper per direction
// constant (the direction is a template argument, so every ray and step is its own unrolled
// piece of code) and the per-colour square constants. Internal to the mailbox generators.
#pragma once
#include <algorithm>
#include <cstdint>

#include "mailbox/movegen/movegen.h"

namespace quenfel::mailbox::emit {

// from | type: the part of a move word that is fixed for one piece.
constexpr std::uint32_t base(int from, int type) {
  return static_cast<std::uint32_t>(from) << 8 | static_cast<std::uint32_t>(type) << 16;
}
constexpr std::uint32_t capture_bits(int code) { return static_cast<std::uint32_t>(code) << 19; }
constexpr std::uint32_t promotion_bits(int type) { return static_cast<std::uint32_t>(type) << 24; }

// The four promotion words of one pawn move: queen, knight, rook, bishop.
inline void promotions(std::uint32_t word, Move*& out) {
  out[0] = Move(word | promotion_bits(QUEEN));
  out[1] = Move(word | promotion_bits(KNIGHT));
  out[2] = Move(word | promotion_bits(ROOK));
  out[3] = Move(word | promotion_bits(BISHOP));
  out += 4;
}

template <int... Ds> struct Dirs {};
using KingDirs = Dirs<-17, -16, -15, -1, 1, 15, 16, 17>;
using QueenDirs = Dirs<-17, -16, -15, -1, 1, 15, 16, 17>;
using RookDirs = Dirs<-16, -1, 1, 16>;
using BishopDirs = Dirs<-17, -15, 15, 17>;
using KnightDirs = Dirs<-33, -31, -18, -14, 14, 18, 31, 33>;

// Rays: every empty cell nearest first (quiet), the enemy blocker at the end (capture), or
// both in that order (all).
template <int D> inline void quiet_ray(const int* b, int f, std::uint32_t w, Move*& out) {
  for (int x = f + D; b[x] == EMPTY; x += D) *out++ = Move(w | x);
}
template <int Them, int D> inline void capture_ray(const int* b, int f, std::uint32_t w, Move*& out) {
  int x = f + D;
  while (b[x] == EMPTY) x += D;
  if (b[x] & Them) *out++ = Move(w | x | capture_bits(b[x]));
}
template <int Them, int D> inline void all_ray(const int* b, int f, std::uint32_t w, Move*& out) {
  int x = f + D;
  for (; b[x] == EMPTY; x += D) *out++ = Move(w | x);
  if (b[x] & Them) *out++ = Move(w | x | capture_bits(b[x]));
}

// Single steps (king, knight).
template <int D> inline void quiet_step(const int* b, int f, std::uint32_t w, Move*& out) {
  if (b[f + D] == EMPTY) *out++ = Move(w | (f + D));
}
template <int Them, int D> inline void capture_step(const int* b, int f, std::uint32_t w, Move*& out) {
  if (b[f + D] & Them) *out++ = Move(w | (f + D) | capture_bits(b[f + D]));
}
template <int Them, int D> inline void all_step(const int* b, int f, std::uint32_t w, Move*& out) {
  const int c = b[f + D];
  if (c == EMPTY) *out++ = Move(w | (f + D));
  else if (c & Them) *out++ = Move(w | (f + D) | capture_bits(c));
}

// The same over a direction list, in list order (fold over the comma operator).
template <int... Ds> inline void quiet_rays(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (quiet_ray<Ds>(b, f, w, out), ...);
}
template <int Them, int... Ds>
inline void capture_rays(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (capture_ray<Them, Ds>(b, f, w, out), ...);
}
template <int Them, int... Ds> inline void all_rays(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (all_ray<Them, Ds>(b, f, w, out), ...);
}
template <int... Ds> inline void quiet_steps(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (quiet_step<Ds>(b, f, w, out), ...);
}
template <int Them, int... Ds>
inline void capture_steps(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (capture_step<Them, Ds>(b, f, w, out), ...);
}
template <int Them, int... Ds> inline void all_steps(Dirs<Ds...>, const int* b, int f, std::uint32_t w, Move*& out) {
  (all_step<Them, Ds>(b, f, w, out), ...);
}

// The pieces of one side in generation order: the king, then every queen, rook, bishop and
// knight in list order. Each is handed with its directions, square, move base and the output
// to `steps` (king, knights) or `rays` (the sliders); pawns are the caller's.
template <class Steps, class Rays> inline void for_each_piece(const SideBlock& s, Move*& out, Steps steps, Rays rays) {
  steps(KingDirs{}, s.kingSquare, base(s.kingSquare, KING), out);
  for (int i = 0; i < s.queenCount; ++i) rays(QueenDirs{}, s.queenList[i], base(s.queenList[i], QUEEN), out);
  for (int i = 0; i < s.rookCount; ++i) rays(RookDirs{}, s.rookList[i], base(s.rookList[i], ROOK), out);
  for (int i = 0; i < s.bishopCount; ++i) rays(BishopDirs{}, s.bishopList[i], base(s.bishopList[i], BISHOP), out);
  for (int i = 0; i < s.knightCount; ++i) steps(KnightDirs{}, s.knightList[i], base(s.knightList[i], KNIGHT), out);
}

// Home squares and castling words of one colour.
template <int Us> struct Home {
  static constexpr bool W = Us == WHITE;
  static constexpr int E = W ? E1 : E8, A = W ? A1 : A8, B = W ? B1 : B8, C = W ? C1 : C8, D = W ? D1 : D8,
                       F = W ? F1 : F8, G = W ? G1 : G8, H = W ? H1 : H8;
  static constexpr Move SHORT = W ? WHITE_CASTLE_SHORT : BLACK_CASTLE_SHORT;
  static constexpr Move LONG = W ? WHITE_CASTLE_LONG : BLACK_CASTLE_LONG;
};

// Chess960 castling to one wing: the king from its home to g1 (c1), the rook from its home
// to f1 (d1), while the counters of both homes are 0. Every square from either piece to
// its destination holds nothing but these two; the king's square, the squares it passes
// and its target are not attacked; and a rook leaving b1 for d1 does not open the rank
// between a rook or queen on a1 and the king arriving on c1. NO_MOVE when any of it fails.
// Out of line: the generators of standard chess carry only the test that skips it.
template <int Us> [[gnu::noinline]] Move castle960(const Position& pos, int wing) {
  using Sq = Home<Us>;
  constexpr int Them = opposite(Us);
  const CastleHome& home = castle_home<Us>(pos);
  const int k = home.king, r = home.rook[wing];
  if (pos.castleCounter[k] != 0 || pos.castleCounter[r] != 0) return NO_MOVE;
  const int king_to = wing == KING_SIDE ? Sq::G : Sq::C, rook_to = wing == KING_SIDE ? Sq::F : Sq::D;
  const int low = std::min(std::min(k, r), std::min(king_to, rook_to));
  const int high = std::max(std::max(k, r), std::max(king_to, rook_to));
  for (int s = low; s <= high; ++s)
    if (s != k && s != r && pos.board[s] != EMPTY) return NO_MOVE;
  const int step = king_to > k ? 1 : -1;
  for (int s = k;; s += step) {
    if (attacked_by<Them>(pos, s)) return NO_MOVE;
    if (s == king_to) break;
  }
  if (r == Sq::B && (pos.board[Sq::A] == (Them | ROOK) || pos.board[Sq::A] == (Them | QUEEN))) return NO_MOVE;
  return make_castling_word(k, king_to, r, true);
}

// Castling under the generators' conditions: the king-home and rook-home counters carry the
// right; the squares between king and rook are empty; the king's square, the square it
// crosses and its target are not attacked (b1/b8 may be). Short first, then long.
template <int Us> inline void castles(const Position& pos, Move*& out) {
  using Sq = Home<Us>;
  constexpr int Them = opposite(Us);
  const int* b = pos.board;
  const int* c = pos.castleCounter;
  if (pos.chess960) [[unlikely]] {
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing)
      if (const Move m = castle960<Us>(pos, wing); m != NO_MOVE) *out++ = m;
    return;
  }
  if (c[Sq::E] != 0) return;
  if (c[Sq::H] == 0 && b[Sq::F] == EMPTY && b[Sq::G] == EMPTY && !attacked_by<Them>(pos, Sq::E) &&
      !attacked_by<Them>(pos, Sq::F) && !attacked_by<Them>(pos, Sq::G))
    *out++ = Sq::SHORT;
  if (c[Sq::A] == 0 && b[Sq::B] == EMPTY && b[Sq::C] == EMPTY && b[Sq::D] == EMPTY && !attacked_by<Them>(pos, Sq::E) &&
      !attacked_by<Them>(pos, Sq::D) && !attacked_by<Them>(pos, Sq::C))
    *out++ = Sq::LONG;
}

}  // namespace quenfel::mailbox::emit
