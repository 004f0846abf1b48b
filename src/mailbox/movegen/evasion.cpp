// Check evasions: the legal moves of a side in check, found without making any move.
#include "mailbox/movegen/emit.h"

namespace quenfel::mailbox {

using namespace emit;

namespace {

struct CheckInfo {
  int checkers[16];
  int checkerCount;
  int pinned[16];  // our pieces standing alone between our king and an enemy slider
  int pinnedCount;
};

// For each enemy slider of one kind aiming at the king k: a checker when the line is open,
// a pin when exactly one of our pieces stands between.
template <int Us>
inline void scan_sliders(const int* b, int k, const int* list, int count, const std::int8_t* step, CheckInfo& ci) {
  for (int i = 0; i < count; ++i) {
    const int q = list[i];
    const int t = step[k - q];
    if (t == 0) continue;
    int x = k + t;
    while (b[x] == EMPTY) x += t;
    if (x == q) {
      ci.checkers[ci.checkerCount++] = q;
    } else if (b[x] & Us) {
      int y = x + t;
      while (b[y] == EMPTY) y += t;
      if (y == q) ci.pinned[ci.pinnedCount++] = x;
    }
  }
}

template <int Us> inline void find_checks(const Position& pos, CheckInfo& ci) {
  constexpr int Them = opposite(Us);
  constexpr int ThemPawn = Them | PAWN;
  const int* b = pos.board;
  const SideBlock& en = side<Them>(pos);
  const int k = side<Us>(pos).kingSquare;
  ci.checkerCount = 0;
  ci.pinnedCount = 0;
  scan_sliders<Us>(b, k, en.queenList, en.queenCount, QueenStep, ci);
  scan_sliders<Us>(b, k, en.rookList, en.rookCount, RookStep, ci);
  scan_sliders<Us>(b, k, en.bishopList, en.bishopCount, BishopStep, ci);
  for (int i = 0; i < en.knightCount; ++i)
    if (KnightStep[k - en.knightList[i]]) ci.checkers[ci.checkerCount++] = en.knightList[i];
  if (en.pawnAttackCount[k] != 0) {
    constexpr int P1 = Us == WHITE ? 15 : -15, P2 = Us == WHITE ? 17 : -17;
    if (b[k + P1] == ThemPawn) ci.checkers[ci.checkerCount++] = k + P1;
    if (b[k + P2] == ThemPawn) ci.checkers[ci.checkerCount++] = k + P2;
  }
}

// The away-rule value of a checker: the step from the king towards it, 0 for a pawn (no
// step is taken for pawns). A knight's value is a jump and never equals a king step.
inline int away_step(const int* b, int k, int c) {
  return piece_type_of(b[c]) == PAWN ? 0 : AnyStep[k - c];
}

// One king step in direction D: not onto our own piece or the border, not straight away
// from a checking slider (the board still has the king on k, so the square behind it along
// the checking line would look safe), not onto an attacked square. `away` holds the
// away-rule values of the checkers.
template <int Us, int D> inline void king_step(const Position& pos, int k, const int* away, int n, Move*& out) {
  constexpr int Them = opposite(Us);
  const int x = k + D;
  const int c = pos.board[x];
  if (c & (Us | OFFBOARD)) return;
  if (list_contains(n, -D, away)) return;  // AnyStep[x - k] is -D
  if (attacked_by<Them>(pos, x)) return;
  *out++ = Move(base(k, KING) | x | capture_bits(c));
}
template <int Us, int... Ds>
inline void king_steps(Dirs<Ds...>, const Position& pos, int k, const int* away, int n, Move*& out) {
  (king_step<Us, Ds>(pos, k, away, n, out), ...);
}

// A slider of ours on f reaches target x over empty cells.
inline bool reaches(const int* b, int x, int f, int t) {
  if (t == 0) return false;
  int y = x + t;
  while (b[y] == EMPTY) y += t;
  return y == f;
}

// Every unpinned queen, rook, bishop, then knight of ours that can move to x (capturing
// whatever stands there: the checker, or nothing on a blocking square).
template <int Us> inline void pieces_to(const Position& pos, const CheckInfo& ci, int x, Move*& out) {
  const int* b = pos.board;
  const SideBlock& me = side<Us>(pos);
  const std::uint32_t cap = capture_bits(b[x]);
  for (int i = 0; i < me.queenCount; ++i) {
    const int f = me.queenList[i];
    if (reaches(b, x, f, QueenStep[x - f]) && !list_contains(ci.pinnedCount, f, ci.pinned))
      *out++ = Move(base(f, QUEEN) | x | cap);
  }
  for (int i = 0; i < me.rookCount; ++i) {
    const int f = me.rookList[i];
    if (reaches(b, x, f, RookStep[x - f]) && !list_contains(ci.pinnedCount, f, ci.pinned))
      *out++ = Move(base(f, ROOK) | x | cap);
  }
  for (int i = 0; i < me.bishopCount; ++i) {
    const int f = me.bishopList[i];
    if (reaches(b, x, f, BishopStep[x - f]) && !list_contains(ci.pinnedCount, f, ci.pinned))
      *out++ = Move(base(f, BISHOP) | x | cap);
  }
  for (int i = 0; i < me.knightCount; ++i) {
    const int f = me.knightList[i];
    if (KnightStep[x - f] && !list_contains(ci.pinnedCount, f, ci.pinned)) *out++ = Move(base(f, KNIGHT) | x | cap);
  }
}

template <int Us> inline void single_check(const Position& pos, const CheckInfo& ci, Move*& out) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int OwnPawn = Us | PAWN;
  const int* b = pos.board;
  const int k = side<Us>(pos).kingSquare;
  const int c = ci.checkers[0];
  const int ctype = piece_type_of(b[c]);
  auto unpinned = [&](int f) { return !list_contains(ci.pinnedCount, f, ci.pinned); };

  // 1. King moves.
  const int away = away_step(b, k, c);
  king_steps<Us>(KingDirs{}, pos, k, &away, 1, out);

  // 2. Pawn captures of the checker, then en passant of a checking pawn that just advanced.
  {
    constexpr int C1 = Us == WHITE ? -17 : 17, C2 = Us == WHITE ? -15 : 15;
    const std::uint32_t cap = static_cast<std::uint32_t>(c) | capture_bits(b[c]);
    const bool promo = relative_rank<Us>(c) == 7;
    auto pawn_takes = [&](int f) {
      if (b[f] != OwnPawn || !unpinned(f)) return;
      if (promo) promotions(base(f, PAWN) | cap, out);
      else *out++ = Move(base(f, PAWN) | cap);
    };
    pawn_takes(c + C1);
    pawn_takes(c + C2);
    const int e = pos.epSquare;
    if (e != 0 && e == c + Up) {
      constexpr int E1 = Us == WHITE ? -15 : 15, E2 = Us == WHITE ? -17 : 17;
      constexpr std::uint32_t ep = MOVE_SPECIAL | capture_bits(Them | PAWN);
      if (b[e + E1] == OwnPawn && unpinned(e + E1)) *out++ = Move(ep | base(e + E1, PAWN) | e);
      if (b[e + E2] == OwnPawn && unpinned(e + E2)) *out++ = Move(ep | base(e + E2, PAWN) | e);
    }
  }

  // 3. Piece captures of the checker.
  pieces_to<Us>(pos, ci, c, out);

  // 4. Interpositions on the squares between king and a checking slider, king outwards.
  if (ctype == PAWN || ctype == KNIGHT) return;
  const int s = AnyStep[k - c];
  for (int x = k + s; x != c; x += s) {
    const int f = x - Up;
    if (b[f] == OwnPawn) {
      if (unpinned(f)) {
        if (relative_rank<Us>(x) == 7) promotions(base(f, PAWN) | x, out);
        else *out++ = Move(base(f, PAWN) | x);
      }
    } else if (b[f] == EMPTY && relative_rank<Us>(x) == 3 && b[f - Up] == OwnPawn && unpinned(f - Up)) {
      *out++ = Move(base(f - Up, PAWN) | x);
    }
    pieces_to<Us>(pos, ci, x, out);
  }
}

}  // namespace

template <int Us> int gen_evasions(const Position& pos, Move* list) {
  CheckInfo ci;
  find_checks<Us>(pos, ci);
  Move* out = list;
  if (ci.checkerCount == 1) {
    single_check<Us>(pos, ci, out);
  } else {
    // Double check: only king moves, under the away-rule of every checker (a position from
    // outside may have more than two).
    const int* b = pos.board;
    const int k = side<Us>(pos).kingSquare;
    int away[16];
    for (int i = 0; i < ci.checkerCount; ++i) away[i] = away_step(b, k, ci.checkers[i]);
    king_steps<Us>(KingDirs{}, pos, k, away, ci.checkerCount, out);
  }
  return static_cast<int>(out - list);
}

template int gen_evasions<WHITE>(const Position&, Move*);
template int gen_evasions<BLACK>(const Position&, Move*);

}  // namespace quenfel::mailbox
