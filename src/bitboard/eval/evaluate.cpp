// The position evaluation on the bitboard board: the same terms in the same order as the
// mailbox board (eval/evaluate_flow.h), read from bitboards. Mobility is the number
// of attacked squares not holding an own piece; a piece bears on the enemy king when its
// attack set meets the king's neighbourhood.
#include "bitboard/eval/evaluate.h"
#include "eval/evaluate_flow.h"
#include "eval/reader.h"
#include "eval/patterns.h"
#include "eval/terms.h"

namespace quenfel::bitboard {

namespace {

using namespace eval;  // constants and formulas shared with the mailbox build

using Work = PieceWork;

template <int Us> Bitboard passers_of(const PawnEntry& pe) {
  if constexpr (Us == WHITE) return pe.white_passers; else return pe.black_passers;
}

// What every piece of Us reads: the occupancy, the squares it may count as reachable (not
// holding an own piece) and the enemy king's neighbourhood.
template <int Us> struct PieceContext {
  static constexpr int Them = opposite(Us);
  const SideBlock& own;
  const SideBlock& them;
  Bitboard occ;
  Bitboard reachable;
  int enemy_king;
  Bitboard king_zone;

  explicit PieceContext(const Position& pos)
      : own(side<Us>(pos)),
        them(side<Them>(pos)),
        occ(occupancy(pos)),
        reachable(~own.all),
        enemy_king(them.kingSquare),
        king_zone(KingAttacks[them.kingSquare]) {}

  // On the seventh rank with the enemy king on the eighth or enemy pawns still at home.
  bool seventh_rank(int s) const {
    constexpr Bitboard EnemyHome = rank_bb(Us == WHITE ? 6 : 1);
    return eval::seventh_rank_target(relative_rank<Us>(s), relative_rank<Us>(enemy_king), (them.pawns & EnemyHome) != 0);
  }
};

template <int Us> void eval_knights(const Position& pos, Work& w, bool attacking) {
  const PieceContext<Us> c(pos);
  for (Bitboard b = c.own.knights; b;) {
    const int s = pop_lsb(b);
    const Bitboard a = KnightAttacks[s];
    const int m = popcount(a & c.reachable);
    w.mg += Sign<Us> * (KnightMg.of<Us>()[s] + knight_mobility_mg(m));
    w.eg += Sign<Us> * (KnightEg.of<Us>()[s] + knight_mobility_eg(m));
    if (attacking && (a & c.king_zone)) count_attacker<Us>(w, KNIGHT_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_bishops(const Position& pos, Work& w, bool attacking) {
  const PieceContext<Us> c(pos);
  for (Bitboard b = c.own.bishops; b;) {
    const int s = pop_lsb(b);
    const Bitboard a = bishop_attacks(s, c.occ);
    const int m = popcount(a & c.reachable);
    w.mg += Sign<Us> * (BishopMg.of<Us>()[s] + bishop_mobility_mg(m));
    w.eg += Sign<Us> * (BishopEg.of<Us>()[s] + bishop_mobility_eg(m));
    if (attacking && (a & c.king_zone)) count_attacker<Us>(w, BISHOP_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_rooks(const Position& pos, Work& w, bool attacking) {
  const PieceContext<Us> c(pos);
  for (Bitboard b = c.own.rooks; b;) {
    const int s = pop_lsb(b);
    const Bitboard a = rook_attacks(s, c.occ);
    const int m = popcount(a & c.reachable);
    int mg = RookMg.of<Us>()[s] + rook_mobility_mg(m);
    int eg = RookEg.of<Us>()[s] + rook_mobility_eg(m);
    const Bitboard file = FileMask[file_of(s)];
    if (!(c.own.pawns & file))
      add_rook_file((c.them.pawns & file) != 0, attacking, FileDistance64[s][c.enemy_king], mg, eg);
    if (c.seventh_rank(s)) mg += ROOK_SEVENTH_MG, eg += ROOK_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    if (attacking && (a & c.king_zone)) count_attacker<Us>(w, ROOK_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_queens(const Position& pos, Work& w, bool attacking) {
  const PieceContext<Us> c(pos);
  for (Bitboard b = c.own.queens; b;) {
    const int s = pop_lsb(b);
    const Bitboard a = queen_attacks(s, c.occ);
    const int m = popcount(a & c.reachable);
    int mg = QueenMg.of<Us>()[s] + queen_mobility_mg(m);
    int eg = QueenEg.of<Us>()[s] + queen_mobility_eg(m);
    if (c.seventh_rank(s)) mg += QUEEN_SEVENTH_MG, eg += QUEEN_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    if (attacking && (a & c.king_zone)) count_attacker<Us>(w, QUEEN_ATTACK_WEIGHT);
  }
}

// The piece-dependent passed-pawn terms of Us, endgame only.
template <int Us> void eval_passers(const Position& pos, const PawnEntry& pe, int& eg) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 8 : -8;
  const int own_king = side<Us>(pos).kingSquare;
  const int enemy_king = side<Them>(pos).kingSquare;
  const bool lone_king = side<Them>(pos).officerCount == 0;
  const int* weights = PasserWeight.of<Us>();
  for (Bitboard b = passers_of<Us>(pe); b;) {
    const int s = pop_lsb(b);
    const int weight = weights[s];
    if (weight == 0) continue;  // ranks 1-3: the term rounds to 0 whatever the base
    const int stop = s + Up;
    const int promotion = Us == WHITE ? make_square(file_of(s), 7) : file_of(s);
    const int base = passer_base(
        lone_king,
        [&] {
          return passer_unstoppable<Us>(pos, s) ||
                 king_escorts(KingDistance64[own_king][s], KingDistance64[own_king][promotion],
                              escort_ok<Us>(pos, file_of(s)));
        },
        pos.board[stop] == EMPTY, [&] { return see<Us>(pos, make_move_word(s, stop, PAWN)) >= 0; });
    eg += Sign<Us> * passer_term(base, KingDistance64[stop][enemy_king], KingDistance64[stop][own_king], weight);
  }
}

// Every knight, bishop, rook and queen of both sides; its popcnt clone counts mobility
// with the instruction.
QUENFEL_POPCNT_CLONES void eval_pieces(const Position& pos, Work& w, bool white_attacks, bool black_attacks) {
  eval_knights<WHITE>(pos, w, white_attacks);
  eval_knights<BLACK>(pos, w, black_attacks);
  eval_bishops<WHITE>(pos, w, white_attacks);
  eval_bishops<BLACK>(pos, w, black_attacks);
  eval_rooks<WHITE>(pos, w, white_attacks);
  eval_rooks<BLACK>(pos, w, black_attacks);
  eval_queens<WHITE>(pos, w, white_attacks);
  eval_queens<BLACK>(pos, w, black_attacks);
}

struct BitboardSquares {
  static constexpr int sq(int s64) { return s64; }
};

inline bool dark_square(int sq) { return ((sq >> 3) ^ sq) & 1; }

// What the shared evaluation order reads from the bitboard board.
class Reader : public ReaderBase<Position, MaterialTable, PawnTable>, public BitboardSquares {
 public:
  using ReaderBase::ReaderBase;
  bool opposite_bishops() const { return dark_square(lsb(pos_.white.bishops)) != dark_square(lsb(pos_.black.bishops)); }
  bool rook_pawn_blocked() const {
    if (pos_.white.pawnCount == 1) {
      const int p = lsb(pos_.white.pawns), k = pos_.black.kingSquare;
      return file_of(k) == file_of(p) && k > p;
    }
    const int p = lsb(pos_.black.pawns), k = pos_.white.kingSquare;
    return file_of(k) == file_of(p) && k < p;
  }
  void passers(int& eg) const {
    eval_passers<WHITE>(pos_, *pe_, eg);
    eval_passers<BLACK>(pos_, *pe_, eg);
  }
  void pieces(bool white_attacks, bool black_attacks, int& mg, int& eg) {
    w_.mg = mg, w_.eg = eg;
    eval_pieces(pos_, w_, white_attacks, black_attacks);
    mg = w_.mg, eg = w_.eg;
  }
  template <int Us> int king_shelter(int sq) const { return bitboard::king_shelter<Us>(pos_, sq); }
  TermScore kings() const {
    const int wk = pos_.white.kingSquare, bk = pos_.black.kingSquare;
    return {KingMg.white[wk] - KingMg.black[bk], KingEg.white[wk] - KingEg.black[bk]};
  }
  void patterns(int& mg, int& eg) const { add_patterns<BitboardSquares>(pos_.board, mg, eg); }
};

}  // namespace

int evaluate(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta) {
  return eval::evaluate_with<Reader>(pos, mt, pt, alpha, beta);
}

int evaluate_terms(const Position& pos, MaterialTable& mt, PawnTable& pt, EvalTerms& terms) {
  return eval::evaluate_terms_with<Reader>(pos, mt, pt, terms);
}

}  // namespace quenfel::bitboard
