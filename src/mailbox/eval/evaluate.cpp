// The position evaluation on the mailbox board: material and pawn caches, pieces with
// mobility, passed pawns, king safety, patterns, blended by phase and scaled for draws. The
// order of the terms is shared with the bitboard board (eval/evaluate_flow.h); this
// file reads the mailbox for it.
#include <algorithm>

#include "mailbox/board/geometry.h"
#include "eval/evaluate_flow.h"
#include "eval/reader.h"
#include "eval/patterns.h"
#include "eval/terms.h"
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

namespace {

using namespace eval;  // constants and formulas shared with the bitboard build

using Work = PieceWork;

template <int Us> const int* mobility_target() {
  if constexpr (Us == WHITE) return MobilityTargetWhite.data(); else return MobilityTargetBlack.data();
}
template <int Us> int promotion_square(int sq) {
  if constexpr (Us == WHITE) return PromotionSquareWhite[sq]; else return PromotionSquareBlack[sq];
}
template <int Us> int home_pawns_of(const PawnEntry& pe) {
  if constexpr (Us == WHITE) return pe.white_home_pawns; else return pe.black_home_pawns;
}
template <int Us> int passer_count_of(const PawnEntry& pe) {
  if constexpr (Us == WHITE) return pe.white_passer_count; else return pe.black_passer_count;
}
template <int Us> const std::uint8_t* passers_of(const PawnEntry& pe) {
  if constexpr (Us == WHITE) return pe.white_passers; else return pe.black_passers;
}

// Empty squares in each direction up to the first occupied cell, plus that cell when it
// holds an enemy piece.
template <int Us, int N> int slider_mobility(const int* board, int s, const int (&deltas)[N]) {
  // No bounds test is needed in the walk: border cells hold OFFBOARD, which is not EMPTY, so every
  // ray stops there at the latest.
  const int* target = mobility_target<Us>();
  int m = 0;
  // Unrolled, each direction's step is a constant and the empty squares are counted from
  // the distance walked.
#pragma GCC unroll 8
  for (int d : deltas) {
    int u = s + d;
    while (board[u] == EMPTY) u += d;
    // The distance in steps includes the stopping cell, hence the - 1; the table then decides
    // whether that cell counts. A rook on a1 (68) looking up to a black pawn on a7 (164) gives 96
    // / 16 - 1 = 5 empty squares, plus the pawn.
    m += (u - s) / d - 1 + target[board[u]];
  }
  return m;
}

template <int Us> void eval_knights(const Position& pos, Work& w, bool attacking) {
  constexpr int Them = opposite(Us);
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int* target = mobility_target<Us>();
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.knightCount; ++i) {
    const int s = own.knightList[i];
    int m = 0;
    // A knight's jump from a playing square stays inside the array (35 to 220), so border cells
    // can be looked up in the table like any other code.
    for (int d : KnightDeltas) m += target[board[s + d]];
    // Both colours add into the same Work, with Sign giving the side, so the totals are White's
    // score minus Black's.
    w.mg += Sign<Us> * (KnightMg.of<Us>()[s] + knight_mobility_mg(m));
    w.eg += Sign<Us> * (KnightEg.of<Us>()[s] + knight_mobility_eg(m));
    // The attacking flag is tested first, so the lookup near the king is skipped when this side's
    // attack is not being counted.
    if (attacking && knight_near_king(s, enemy_king)) count_attacker<Us>(w, KNIGHT_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_bishops(const Position& pos, Work& w, bool attacking) {
  constexpr int Them = opposite(Us);
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.bishopCount; ++i) {
    const int s = own.bishopList[i];
    const int m = slider_mobility<Us>(board, s, BishopDeltas);
    w.mg += Sign<Us> * (BishopMg.of<Us>()[s] + bishop_mobility_mg(m));
    w.eg += Sign<Us> * (BishopEg.of<Us>()[s] + bishop_mobility_eg(m));
    // The answer comes from at most one walk along the line to a square stored for this bishop and
    // king pair.
    if (attacking && bishop_near_king(board, s, enemy_king)) count_attacker<Us>(w, BISHOP_ATTACK_WEIGHT);
  }
}

// On the seventh rank with the enemy king on the eighth or enemy pawns still at home.
template <int Us> bool seventh_rank_target(int s, int enemy_king, const PawnEntry& pe) {
  constexpr int Them = opposite(Us);
  // Both ranks are taken from Us's side, so one rule serves both colours: a white rook on a7 (164)
  // and a black one on a2 (84) both have relative rank 6.
  return eval::seventh_rank_target(relative_rank<Us>(s), relative_rank<Us>(enemy_king), home_pawns_of<Them>(pe) > 0);
}

template <int Us> void eval_rooks(const Position& pos, const PawnEntry& pe, Work& w, bool attacking) {
  constexpr int Them = opposite(Us);
  const SideBlock& own = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const int* board = pos.board;
  const int enemy_king = them.kingSquare;
  for (int i = 0; i < own.rookCount; ++i) {
    const int s = own.rookList[i];
    const int m = slider_mobility<Us>(board, s, RookDeltas);
    int mg = RookMg.of<Us>()[s] + rook_mobility_mg(m);
    int eg = RookEg.of<Us>()[s] + rook_mobility_eg(m);
    // This is the board column, 4 to 11, the same index make_move uses for pawnRankBits, not a
    // file from 0 to 7.
    const int f = s & 15;
    // No own pawn on the file is the condition for any file bonus; whether an enemy pawn stands
    // there is passed on to tell an open file from a half-open one.
    if (own.pawnRankBits[f] == 0)
      add_rook_file(them.pawnRankBits[f] != 0, attacking, FileDistance[s - enemy_king], mg, eg);
    if (seventh_rank_target<Us>(s, enemy_king, pe)) mg += ROOK_SEVENTH_MG, eg += ROOK_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    if (attacking && rook_near_king(board, s, enemy_king)) count_attacker<Us>(w, ROOK_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_queens(const Position& pos, const PawnEntry& pe, Work& w, bool attacking) {
  constexpr int Them = opposite(Us);
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.queenCount; ++i) {
    const int s = own.queenList[i];
    const int m = slider_mobility<Us>(board, s, QueenDeltas);
    int mg = QueenMg.of<Us>()[s] + queen_mobility_mg(m);
    int eg = QueenEg.of<Us>()[s] + queen_mobility_eg(m);
    if (seventh_rank_target<Us>(s, enemy_king, pe)) mg += QUEEN_SEVENTH_MG, eg += QUEEN_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    // A queen may have two stored approach squares, and the second is walked only if the first
    // line is blocked.
    if (attacking && queen_near_king(board, s, enemy_king)) count_attacker<Us>(w, QUEEN_ATTACK_WEIGHT);
  }
}

// The piece-dependent passed-pawn terms of Us, endgame only.
template <int Us> void eval_passers(const Position& pos, const PawnEntry& pe, int& eg) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  // Both kings must be on the board: the distance tables cover differences from -119 to 119, and
  // NO_SQUARE as a king would index outside them.
  const int own_king = side<Us>(pos).kingSquare;
  const int enemy_king = side<Them>(pos).kingSquare;
  // Only officers are counted, so a king with pawns still passes as lone.
  const bool lone_king = side<Them>(pos).officerCount == 0;
  const int* weights = PasserWeight.of<Us>();
  const int count = passer_count_of<Us>(pe);
  const std::uint8_t* list = passers_of<Us>(pe);
  for (int i = 0; i < count; ++i) {
    const int s = list[i];
    const int weight = weights[s];
    if (weight == 0) continue;  // ranks 1-3: the term rounds to 0 whatever the base
    // A pawn never stands on its last rank, so the stop square is a playing square.
    const int stop = s + Up;
    // The costly tests are handed over as callables, leaving it to passer_base whether they run.
    // The last one asks by static exchange whether the pawn can step forward without losing
    // material.
    const int base = passer_base(
        lone_king,
        [&] {
          return passer_unstoppable<Us>(pos, s) ||
                 king_escorts(KingDistance[own_king - s], KingDistance[own_king - promotion_square<Us>(s)],
                              escort_ok<Us>(pos, s & 15));
        },
        pos.board[stop] == EMPTY, [&] { return see<Us>(pos, make_move_word(s, stop, PAWN)) >= 0; });
    // Distances are measured from the stop square, not from the pawn: with a white pawn on e6
    // (152), the stop is e7 (168) and a king on e8 (184) is 1 away.
    eg += Sign<Us> * passer_term(base, KingDistance[stop - enemy_king], KingDistance[stop - own_king], weight);
  }
}

struct MailboxSquares {
  // Turns a1 = 0 .. h8 = 63 numbering into mailbox squares: 28 has file 4 and rank 3, which gives
  // 7 * 16 + 8 = 120, e4.
  static constexpr int sq(int s64) { return make_square(s64 & 7, s64 >> 3); }
};

// What the shared evaluation order reads from the mailbox board.
class Reader : public ReaderBase<Position, MaterialTable, PawnTable>, public MailboxSquares {
 public:
  using ReaderBase::ReaderBase;
  bool opposite_bishops() const {
    // Compares only the first bishop of each side, so it is meant for one bishop each; with a
    // count of 0 the list entry would be stale.
    return SquareColour[pos_.white.bishopList[0]] != SquareColour[pos_.black.bishopList[0]];
  }
  bool rook_pawn_blocked() const {
    // Expects a single pawn on the board; if it is not White's it is taken to be Black's.
    if (pos_.white.pawnCount == 1) {
      const int p = pos_.white.pawnList[0], k = pos_.black.kingSquare;
      // Square numbers grow towards Black's side, so a larger number on the same column is in
      // front of a white pawn: king a8 (180) against pawn a2 (84). For Black the comparison turns
      // round.
      return (k & 15) == (p & 15) && k > p;
    }
    const int p = pos_.black.pawnList[0], k = pos_.white.kingSquare;
    return (k & 15) == (p & 15) && k < p;
  }
  void passers(int& eg) const {
    // The pawn entry must already be in pe_, since the passer lists are read from it; pieces needs
    // it too.
    eval_passers<WHITE>(pos_, *pe_, eg);
    eval_passers<BLACK>(pos_, *pe_, eg);
  }
  void pieces(bool white_attacks, bool black_attacks, int& mg, int& eg) {
    // The running totals are carried through w_ so that the piece functions can add to them, then
    // copied back. What count_attacker gathers stays in w_ after the call, which is why this
    // method is not const.
    w_.mg = mg, w_.eg = eg;
    eval_knights<WHITE>(pos_, w_, white_attacks);
    eval_knights<BLACK>(pos_, w_, black_attacks);
    eval_bishops<WHITE>(pos_, w_, white_attacks);
    eval_bishops<BLACK>(pos_, w_, black_attacks);
    eval_rooks<WHITE>(pos_, *pe_, w_, white_attacks);
    eval_rooks<BLACK>(pos_, *pe_, w_, black_attacks);
    eval_queens<WHITE>(pos_, *pe_, w_, white_attacks);
    eval_queens<BLACK>(pos_, *pe_, w_, black_attacks);
    mg = w_.mg, eg = w_.eg;
  }
  // The qualifier is needed: inside the class the plain name would find this member instead of the
  // namespace function.
  template <int Us> int king_shelter(int sq) const { return mailbox::king_shelter<Us>(pos_, sq); }
  TermScore kings() const {
    const int wk = pos_.white.kingSquare, bk = pos_.black.kingSquare;
    return {KingMg.white[wk] - KingMg.black[bk], KingEg.white[wk] - KingEg.black[bk]};
  }
  // The pattern code names squares from 0 to 63, and MailboxSquares translates them for this
  // board.
  void patterns(int& mg, int& eg) const { add_patterns<MailboxSquares>(pos_.board, mg, eg); }
};

}  // namespace

// Both entry points run the shared flow with the same Reader, so a change to a term above reaches
// the search score and the term listing alike.
int evaluate(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta) {
  return eval::evaluate_with<Reader>(pos, mt, pt, alpha, beta);
}

int evaluate_terms(const Position& pos, MaterialTable& mt, PawnTable& pt, EvalTerms& terms) {
  return eval::evaluate_terms_with<Reader>(pos, mt, pt, terms);
}

}  // namespace quenfel::mailbox
