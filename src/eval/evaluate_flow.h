// The order of the position evaluation, written once for both boards: material and tempo,
// the lazy exit, the draw scales, pawn structure, passed pawns, pieces, kings, king safety,
// patterns, then the blend and the scaling. The board supplies a reader R with:
//
//   const auto& material()           the probed (and on a miss filled) material entry, with
//                                    mg, eg, phase, flags, white_scale, black_scale
//   bool white_to_move()
//   bool opposite_bishops()          the two lone bishops stand on squares of different colours
//   bool rook_pawn_blocked()         the defending king stands on the lone pawn's file in front of it
//   TermScore pawns()                probes the pawn table; its mg and eg
//   void passers(int& eg)            the piece-dependent passer terms of both sides, White first
//   template <int Us> bool queen_and_another_piece()   a queen and at least one more knight,
//                                    bishop, rook or queen: the side whose king attack counts
//   void pieces(bool white_attacks, bool black_attacks, int& mg, int& eg)
//                                    every knight, bishop, rook and queen; counts the king attackers
//   template <int Us> int attackers(), weight()   what pieces() counted against the enemy king
//   template <int Us> int king_square()
//   template <int Us> int king_shelter(int sq)
//   ShelterMemo& shelter_memo()       the probed pawn entry's memo of the kings' shelters
//   int castle_counter(int sq)
//   template <int Us> int castle_king(), castle_rook(int wing)   the castle homes of Us
//   TermScore kings()                the two kings' square values
//   void patterns(int& mg, int& eg)
//   static int sq(int canonical)     a canonical square (a1 = 0 .. h8 = 63) on the board
#pragma once
#include <algorithm>

#include "core/types.h"
#include "eval/breakdown.h"
#include "eval/cache.h"
#include "eval/material.h"
#include "eval/terms.h"

namespace quenfel::eval {

// The shelter of the king of Us, averaged with its best castling alternative (g1 / b1, or
// g8 / b8) while the king and that rook have not moved from their castle homes (e1, h1, a1
// in standard chess; wherever they started in Chess960, where the king ends on g1 or c1 too).
template <int Us, class R> inline int castled_shelter(R& r) {
  constexpr int Mirror = Us == WHITE ? 0 : 56;
  const int g = R::sq(sq64("g1") ^ Mirror), b = R::sq(sq64("b1") ^ Mirror);
  constexpr int i = Us == WHITE ? 0 : 1;
  const int k = r.template king_square<Us>();
  ShelterMemo& memo = r.shelter_memo();
  if (memo.square[i] != k) {
    memo.square[i] = static_cast<std::int16_t>(k);
    memo.value[i] = static_cast<std::int16_t>(r.template king_shelter<Us>(k));
  }
  const int current = memo.value[i];
  int best = current;
  if (r.castle_counter(r.template castle_king<Us>()) == 0) {
    if (r.castle_counter(r.template castle_rook<Us>(KING_SIDE)) == 0) best = std::min(best, r.template king_shelter<Us>(g));
    if (r.castle_counter(r.template castle_rook<Us>(QUEEN_SIDE)) == 0) best = std::min(best, r.template king_shelter<Us>(b));
  }
  return shelter_term(current, best);
}

template <bool Record, class R> inline int evaluate_flow(R& r, int alpha, int beta, EvalTerms* terms) {
  // 1. Material and tempo.
  const auto& me = r.material();
  int mg = me.mg, eg = me.eg;
  const int phase = me.phase;
  const int flags = me.flags;
  if (r.white_to_move()) mg += TEMPO_MG, eg += TEMPO_EG;
  else mg -= TEMPO_MG, eg -= TEMPO_EG;
  if constexpr (Record) {
    terms->material = {mg, eg};
    terms->phase = phase;
    terms->white_scale = me.white_scale;
    terms->black_scale = me.black_scale;
  }

  // 2. Lazy exit on material alone.
  if (flags & MF_LAZY) {
    const int v = blend(mg, eg, phase);
    if (v - LAZY_MARGIN >= beta || v + LAZY_MARGIN <= alpha) {
      if constexpr (Record) terms->lazy = true;
      return v;
    }
  }

  // 3. Draw scales.
  int ws = me.white_scale, bs = me.black_scale;
  if (flags & MF_SCALE) {
    if (ws == 0 && bs == 0) {
      if constexpr (Record) terms->drawn = true;
      return 0;
    }
    int lowered = 16;
    if ((flags & MF_BISHOPS) && r.opposite_bishops()) lowered = 8;
    if ((flags & MF_ROOK_PAWN) && r.rook_pawn_blocked()) lowered = 1;
    if (ws == 16) ws = lowered;
    if (bs == 16) bs = lowered;
  }
  if constexpr (Record) {
    terms->white_scale = ws;
    terms->black_scale = bs;
  }

  // 4. Pawn structure.
  const TermScore pawns = r.pawns();
  mg += pawns.mg;
  eg += pawns.eg;
  if constexpr (Record) terms->pawns = pawns;

  // 5. Passed pawns.
  int mark_mg = mg, mark_eg = eg;
  r.passers(eg);
  if constexpr (Record) terms->passers = {mg - mark_mg, eg - mark_eg};

  // 6. Pieces, with the king-attacker tests.
  mark_mg = mg, mark_eg = eg;
  const bool white_attacks = r.template queen_and_another_piece<WHITE>();
  const bool black_attacks = r.template queen_and_another_piece<BLACK>();
  r.pieces(white_attacks, black_attacks, mg, eg);
  if constexpr (Record) terms->pieces = {mg - mark_mg, eg - mark_eg};

  // 7. Kings.
  const TermScore kings = r.kings();
  mg += kings.mg;
  eg += kings.eg;
  if constexpr (Record) terms->kings = kings;

  // 8. King safety: attack on a king and its shelter count only while the other side attacks.
  mark_mg = mg;
  if (white_attacks) mg += king_attack_term(r.template attackers<WHITE>(), r.template weight<WHITE>());
  if (black_attacks) {
    mg -= king_attack_term(r.template attackers<BLACK>(), r.template weight<BLACK>());
    mg -= castled_shelter<WHITE>(r);
  }
  if (white_attacks) mg += castled_shelter<BLACK>(r);
  if constexpr (Record) terms->king_safety = {mg - mark_mg, 0};

  // 9. Patterns.
  mark_mg = mg, mark_eg = eg;
  r.patterns(mg, eg);
  if constexpr (Record) terms->patterns = {mg - mark_mg, eg - mark_eg};

  // 10. Blend and scale.
  return scale_score(blend(mg, eg, phase), ws, bs);
}

// A board's evaluate and evaluate_terms: its reader R over the position and the caches,
// through the order above (terms records what each group added).
template <class R, class Position, class MaterialTable, class PawnTable>
inline int evaluate_with(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta) {
  R r(pos, mt, pt);
  return evaluate_flow<false>(r, alpha, beta, nullptr);
}
template <class R, class Position, class MaterialTable, class PawnTable>
inline int evaluate_terms_with(const Position& pos, MaterialTable& mt, PawnTable& pt, EvalTerms& terms) {
  terms = EvalTerms{};
  R r(pos, mt, pt);
  terms.value = evaluate_flow<true>(r, -MATE, MATE, &terms);
  return terms.value;
}

// ---- Rules of single terms that both boards apply to facts they read --------------------

// A rook on a file without own pawns: half-open or open, and while its side attacks, the
// enemy king's file or one next to it.
constexpr void add_rook_file(bool enemy_pawn_on_file, bool attacking, int king_file_distance, int& mg, int& eg) {
  const int bonus = enemy_pawn_on_file ? ROOK_HALF_OPEN : ROOK_OPEN;
  mg += bonus;
  eg += bonus;
  if (attacking) {
    if (king_file_distance == 0) mg += ROOK_KING_FILE_MG;
    else if (king_file_distance == 1) mg += ROOK_KING_ADJACENT_MG;
  }
}

// A rook or queen on its seventh rank counts with the enemy king on the eighth or enemy
// pawns still on their home rank. Ranks are 0..7 from the piece's own side.
constexpr bool seventh_rank_target(int relative_rank, int enemy_king_relative_rank, bool enemy_home_pawns) {
  return relative_rank == 6 && (enemy_king_relative_rank == 7 || enemy_home_pawns);
}

// The base value of a passer: it outruns or is escorted against a lone king (runaway), else
// whether its stop square is empty and can be entered safely (safe_push, the exchange).
template <class Runaway, class SafePush>
inline int passer_base(bool lone_king, Runaway&& runaway, bool stop_empty, SafePush&& safe_push) {
  int base = PASSER_BASE;
  if (lone_king && runaway()) base = PASSER_RUNAWAY;
  if (base == PASSER_BASE && stop_empty && safe_push()) base = PASSER_SAFE_PUSH;
  return base;
}

// The own king escorts its passer: next to the pawn and to its promotion square, and not in
// front of it on a rook file (escort_ok false).
constexpr bool king_escorts(int distance_to_pawn, int distance_to_promotion, bool escort_ok) {
  return distance_to_pawn <= 1 && distance_to_promotion <= 1 && escort_ok;
}

}  // namespace quenfel::eval
