// Quiet moves that give check, for the quiescence search: direct checks found by aiming each
// piece at the enemy king, discovered checks through the pieces that screen one of our own
// sliders from it. Queens are only ever aimed, never taken as discoverers.
#include "mailbox/movegen/emit.h"

namespace quenfel::mailbox {

using namespace emit;

namespace {

// From x along the step s over empty cells the first occupied cell is k.
inline bool open_line(const int* b, int x, int s, int k) {
  int y = x + s;
  while (b[y] == EMPTY) y += s;
  return y == k;
}

// Our pieces standing alone between one of our sliders and the enemy king k, on a line the
// slider moves along.
template <int Us>
inline void find_discoverers(const int* b, int k, const int* list, int count, const std::int8_t* step, int* disc,
                             int& n) {
  constexpr int Them = opposite(Us);
  for (int i = 0; i < count; ++i) {
    const int q = list[i];
    const int t = step[q - k];
    if (t == 0) continue;
    int x = q + t;
    while (b[x] == EMPTY) x += t;
    if (b[x] & Them) continue;  // nothing of ours in front (or the king itself)
    if (open_line(b, x, t, k)) disc[n++] = x;
  }
}

// Rook or bishop that is not a discoverer: on each ray, the first square on a line with the
// king is the only one that can check along that kind of line; take it when the line is open.
template <int D>
inline void aimed_ray(const int* b, int f, int k, const std::int8_t* step, std::uint32_t w, Move*& out) {
  for (int x = f + D; b[x] == EMPTY; x += D) {
    const int s = step[x - k];
    if (s == 0) continue;
    if (open_line(b, x, s, k)) *out++ = Move(w | x);
    return;
  }
}
template <int... Ds>
inline void aimed_rays(Dirs<Ds...>, const int* b, int f, int k, const std::int8_t* step, std::uint32_t w,
                       Move*& out) {
  (aimed_ray<Ds>(b, f, k, step, w, out), ...);
}

// Queen: every square of the ray from which the line to the king is open.
template <int D> inline void queen_ray(const int* b, int f, int k, std::uint32_t w, Move*& out) {
  for (int x = f + D; b[x] == EMPTY; x += D) {
    const int s = QueenStep[x - k];
    if (s != 0 && open_line(b, x, s, k)) *out++ = Move(w | x);
  }
}
template <int... Ds> inline void queen_rays(Dirs<Ds...>, const int* b, int f, int k, std::uint32_t w, Move*& out) {
  (queen_ray<Ds>(b, f, k, w, out), ...);
}

// King as discoverer: the steps to empty squares that leave the line to the enemy king.
template <int D> inline void king_off_line(const int* b, int kf, int k, Move*& out) {
  const int x = kf + D;
  if (b[x] == EMPTY && AnyStep[x - k] != AnyStep[kf - k]) *out++ = Move(base(kf, KING) | x);
}
template <int... Ds> inline void king_off_lines(Dirs<Ds...>, const int* b, int kf, int k, Move*& out) {
  (king_off_line<Ds>(b, kf, k, out), ...);
}

// Knight that is not a discoverer: the jumps to empty squares a jump away from the king.
template <int D> inline void knight_aimed(const int* b, int f, int k, std::uint32_t w, Move*& out) {
  const int x = f + D;
  if (b[x] == EMPTY && KnightStep[x - k]) *out++ = Move(w | x);
}
template <int... Ds> inline void knight_aimeds(Dirs<Ds...>, const int* b, int f, int k, std::uint32_t w, Move*& out) {
  (knight_aimed<Ds>(b, f, k, w, out), ...);
}

}  // namespace

template <int Us> int gen_quiet_checks(Position& pos, Move* list) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  const int* b = pos.board;
  const SideBlock& me = side<Us>(pos);
  const int k = side<Them>(pos).kingSquare;
  const int kf = me.kingSquare;
  Move* out = list;

  int disc[16];
  int nd = 0;
  find_discoverers<Us>(b, k, me.queenList, me.queenCount, QueenStep, disc, nd);
  find_discoverers<Us>(b, k, me.rookList, me.rookCount, RookStep, disc, nd);
  find_discoverers<Us>(b, k, me.bishopList, me.bishopCount, BishopStep, disc, nd);

  // 1. The king screening one of our sliders.
  if (list_contains(nd, kf, disc)) king_off_lines(KingDirs{}, b, kf, k, out);

  // 2. Queens.
  for (int i = 0; i < me.queenCount; ++i) {
    const int f = me.queenList[i];
    queen_rays(QueenDirs{}, b, f, k, base(f, QUEEN), out);
  }
  // 3. Rooks: a discoverer leaves the line with any move that does not check along it.
  for (int i = 0; i < me.rookCount; ++i) {
    const int f = me.rookList[i];
    if (list_contains(nd, f, disc)) quiet_rays(RookDirs{}, b, f, base(f, ROOK), out);
    else aimed_rays(RookDirs{}, b, f, k, RookStep, base(f, ROOK), out);
  }
  // 4. Bishops; one on the other square colour than the king never checks directly.
  for (int i = 0; i < me.bishopCount; ++i) {
    const int f = me.bishopList[i];
    if (list_contains(nd, f, disc)) quiet_rays(BishopDirs{}, b, f, base(f, BISHOP), out);
    else if (SquareColour[f] == SquareColour[k]) aimed_rays(BishopDirs{}, b, f, k, BishopStep, base(f, BISHOP), out);
  }
  // 5. Knights.
  for (int i = 0; i < me.knightCount; ++i) {
    const int f = me.knightList[i];
    if (list_contains(nd, f, disc)) quiet_steps(KnightDirs{}, b, f, base(f, KNIGHT), out);
    else knight_aimeds(KnightDirs{}, b, f, k, base(f, KNIGHT), out);
  }
  // 6. Pawn pushes (promotions are captures' business).
  for (int i = 0; i < me.pawnCount; ++i) {
    const int p = me.pawnList[i];
    if (relative_rank<Us>(p) == 6 || b[p + Up] != EMPTY) continue;
    const std::uint32_t w = base(p, PAWN);
    if (list_contains(nd, p, disc)) {
      const int line = AnyStep[p - k];
      if (AnyStep[p + Up - k] != line) {
        *out++ = Move(w | (p + Up));
        if (relative_rank<Us>(p) == 1 && b[p + 2 * Up] == EMPTY && AnyStep[p + 2 * Up - k] != line)
          *out++ = Move(w | (p + 2 * Up));
      }
    } else if (k == p + 2 * Up - 1 || k == p + 2 * Up + 1) {
      *out++ = Move(w | (p + Up));
    } else if (relative_rank<Us>(p) == 1 && b[p + 2 * Up] == EMPTY && (k == p + 3 * Up - 1 || k == p + 3 * Up + 1)) {
      *out++ = Move(w | (p + 2 * Up));
    }
  }
  // 7. Castling, tried on the board.
  Move castling[2];
  Move* cend = castling;
  castles<Us>(pos, cend);
  for (Move* m = castling; m != cend; ++m) {
    UndoRecord undo;
    make_move<Us>(pos, undo, *m);
    const bool check = attacked_by<Us>(pos, k) != 0;
    unmake_move<Us>(pos, undo, *m);
    if (check) *out++ = *m;
  }
  return static_cast<int>(out - list);
}

template int gen_quiet_checks<WHITE>(Position&, Move*);
template int gen_quiet_checks<BLACK>(Position&, Move*);

}  // namespace quenfel::mailbox
