// The position evaluation on the mailbox board: material and pawn caches, pieces with
// mobility, passed pawns, king safety, patterns, blended by phase and scaled for draws.
#include <algorithm>

#include "board/geometry.h"
#include "eval/common/patterns.h"
#include "eval/common/terms.h"
#include "eval/evaluate.h"
#include "eval/king.h"

namespace quenfel::mailbox {

namespace {

using namespace eval;  // constants and formulas shared with the bitboard build

// Work keeps its totals from White's view, so a bonus for Black is multiplied by -1 before it is
// added.
template <int Us> constexpr int Sign = Us == WHITE ? 1 : -1;
template <int Us> constexpr int Index = Us == WHITE ? 0 : 1;

// The table is indexed by the raw content of a cell, so it needs an entry for every code a cell
// can hold, OFFBOARD (32) included.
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
// The array has room for eight squares, but only the first passer_count_of<Us> entries belong to
// the current structure; the caller must stop there.
template <int Us> const std::uint8_t* passers_of(const PawnEntry& pe) {
  if constexpr (Us == WHITE) return pe.white_passers; else return pe.black_passers;
}

// Side "attacks" the enemy king: a queen and at least two pieces.
template <int Us> bool attacks(const Position& pos) {
  const SideBlock& s = side<Us>(pos);
  return s.queenCount >= 1 && s.officerCount >= 2;
}

// Running totals of one evaluation. The piece functions fill attackers and weight, and the king
// safety step reads them afterwards, so that step has to stay behind the pieces.
struct Work {
  int mg = 0, eg = 0;
  int attackers[2] = {0, 0};  // by the attacking side: White, Black
  int weight[2] = {0, 0};
};

// Called only for a side that passes attacks<Us>; for the other side both counters stay at 0.
template <int Us> void count_attacker(Work& w, int weight) {
  ++w.attackers[Index<Us>];
  w.weight[Index<Us>] += weight;
}

// Empty squares in each direction up to the first occupied cell, plus that cell when it
// holds an enemy piece.
template <int Us, int N> int slider_mobility(const int* board, int s, const int (&deltas)[N]) {
  const int* target = mobility_target<Us>();
  int m = 0;
  for (int d : deltas) {
    // There is no bounds test: the walk ends at the first cell that is not EMPTY, so the playing
    // area must be enclosed by non-empty border cells.
    int u = s + d;
    while (board[u] == EMPTY) ++m, u += d;
    // The blocking cell is scored through the table: three empty squares and then an enemy piece
    // give 4 for this direction, three and then an own piece give 3.
    m += target[board[u]];
  }
  return m;
}

template <int Us> void eval_knights(const Position& pos, Work& w, bool attacking) {
  constexpr int Them = Us ^ 24;
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int* target = mobility_target<Us>();
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.knightCount; ++i) {
    const int s = own.knightList[i];
    int m = 0;
    // A knight needs no walk, so each target cell is looked up directly. Near the edge s + d lies
    // outside the playing area, and that cell must still be readable and hold a code the table
    // knows.
    for (int d : KnightDeltas) m += target[board[s + d]];
    w.mg += Sign<Us> * (KnightMg.of<Us>()[s] + knight_mobility_mg(m));
    w.eg += Sign<Us> * (KnightEg.of<Us>()[s] + knight_mobility_eg(m));
    // Testing attacking first skips the distance test for a side whose king attack will not be
    // scored.
    if (attacking && knight_near_king(s, enemy_king)) count_attacker<Us>(w, KNIGHT_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_bishops(const Position& pos, Work& w, bool attacking) {
  constexpr int Them = Us ^ 24;
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.bishopCount; ++i) {
    const int s = own.bishopList[i];
    const int m = slider_mobility<Us>(board, s, BishopDeltas);
    w.mg += Sign<Us> * (BishopMg.of<Us>()[s] + bishop_mobility_mg(m));
    w.eg += Sign<Us> * (BishopEg.of<Us>()[s] + bishop_mobility_eg(m));
    if (attacking && bishop_near_king(board, s, enemy_king)) count_attacker<Us>(w, BISHOP_ATTACK_WEIGHT);
  }
}

// On the seventh rank with the enemy king on the eighth or enemy pawns still at home.
template <int Us> bool seventh_rank_target(int s, int enemy_king, const PawnEntry& pe) {
  constexpr int Them = Us ^ 24;
  // Relative ranks run 0 to 7 from the side's own edge, so 6 is rank 7 for White and rank 2 for
  // Black. The home pawns come from the cached pawn entry, which must already be filled for this
  // position.
  return relative_rank<Us>(s) == 6 && (relative_rank<Us>(enemy_king) == 7 || home_pawns_of<Them>(pe) > 0);
}

template <int Us> void eval_rooks(const Position& pos, const PawnEntry& pe, Work& w, bool attacking) {
  constexpr int Them = Us ^ 24;
  const SideBlock& own = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const int* board = pos.board;
  const int enemy_king = them.kingSquare;
  for (int i = 0; i < own.rookCount; ++i) {
    const int s = own.rookList[i];
    const int m = slider_mobility<Us>(board, s, RookDeltas);
    int mg = RookMg.of<Us>()[s] + rook_mobility_mg(m);
    int eg = RookEg.of<Us>()[s] + rook_mobility_eg(m);
    // The board is 16 cells wide, so the low four bits of a square are its file; pawnRankBits is
    // indexed by the same number.
    const int f = s & 15;
    // Zero bits mean no own pawn on this file. An enemy pawn there makes it half-open, otherwise
    // it is open, and the bonus goes to both phases alike.
    if (own.pawnRankBits[f] == 0) {
      const int file_bonus = them.pawnRankBits[f] != 0 ? ROOK_HALF_OPEN : ROOK_OPEN;
      mg += file_bonus;
      eg += file_bonus;
      if (attacking) {
        // The index is a signed difference of squares, so the table has to accept negative values.
        // The king-file bonus is nested here, so a rook behind or in front of its own pawn gets
        // none.
        const int distance = FileDistance[s - enemy_king];
        if (distance == 0) mg += ROOK_KING_FILE_MG;
        else if (distance == 1) mg += ROOK_KING_ADJACENT_MG;
      }
    }
    if (seventh_rank_target<Us>(s, enemy_king, pe)) mg += ROOK_SEVENTH_MG, eg += ROOK_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    if (attacking && rook_near_king(board, s, enemy_king)) count_attacker<Us>(w, ROOK_ATTACK_WEIGHT);
  }
}

template <int Us> void eval_queens(const Position& pos, const PawnEntry& pe, Work& w, bool attacking) {
  constexpr int Them = Us ^ 24;
  const SideBlock& own = side<Us>(pos);
  const int* board = pos.board;
  const int enemy_king = side<Them>(pos).kingSquare;
  for (int i = 0; i < own.queenCount; ++i) {
    const int s = own.queenList[i];
    const int m = slider_mobility<Us>(board, s, QueenDeltas);
    int mg = QueenMg.of<Us>()[s] + queen_mobility_mg(m);
    int eg = QueenEg.of<Us>()[s] + queen_mobility_eg(m);
    // Queens share the seventh-rank rule with rooks but get no open-file bonus.
    if (seventh_rank_target<Us>(s, enemy_king, pe)) mg += QUEEN_SEVENTH_MG, eg += QUEEN_SEVENTH_EG;
    w.mg += Sign<Us> * mg;
    w.eg += Sign<Us> * eg;
    if (attacking && queen_near_king(board, s, enemy_king)) count_attacker<Us>(w, QUEEN_ATTACK_WEIGHT);
  }
}

// The piece-dependent passed-pawn terms of Us, endgame only.
template <int Us> void eval_passers(const Position& pos, const PawnEntry& pe, int& eg) {
  constexpr int Them = Us ^ 24;
  constexpr int Up = Us == WHITE ? 16 : -16;
  const int own_king = side<Us>(pos).kingSquare;
  const int enemy_king = side<Them>(pos).kingSquare;
  // The runaway tests below apply only when the enemy has no officers left that could stop the
  // pawn.
  const bool lone_king = side<Them>(pos).officerCount == 0;
  const int* weights = PasserWeight.of<Us>();
  const int count = passer_count_of<Us>(pe);
  const std::uint8_t* list = passers_of<Us>(pe);
  for (int i = 0; i < count; ++i) {
    const int s = list[i];
    const int weight = weights[s];
    if (weight == 0) continue;  // ranks 1-3: the term rounds to 0 whatever the base
    const int stop = s + Up;
    int base = PASSER_BASE;
    if (lone_king) {
      // Either the pawn outruns the king, or its own king escorts it: with a White pawn on e6 and
      // the king on d7, both e6 and e8 are one king step away, and escort_ok must also agree.
      if (passer_unstoppable<Us>(pos, s)) {
        base = PASSER_RUNAWAY;
      } else if (KingDistance[own_king - s] <= 1 && KingDistance[own_king - promotion_square<Us>(s)] <= 1 &&
                 escort_ok<Us>(pos, s & 15)) {
        base = PASSER_RUNAWAY;
      }
    }
    // The exchange is worked out last, only if no runaway was found and the stop square is empty.
    // A result of 0 or more means the pawn can step forward without losing material.
    if (base == PASSER_BASE && pos.board[stop] == EMPTY && see<Us>(pos, make_move_word(s, stop, PAWN)) >= 0)
      base = PASSER_SAFE_PUSH;
    // Both king distances are measured from the square in front of the pawn, not from the pawn
    // itself.
    eg += Sign<Us> * passer_term(base, KingDistance[stop - enemy_king], KingDistance[stop - own_king], weight);
  }
}

// Shelter of the king of Us with the better castling alternative while castling is open.
template <int Us> int shelter_of(const Position& pos) {
  // B is the b-file square although castling to the a-side puts the king on the c-file: the
  // shelter is judged one step further towards the corner.
  constexpr int E = Us == WHITE ? E1 : E8, A = Us == WHITE ? A1 : A8, H = Us == WHITE ? H1 : H8;
  constexpr int G = Us == WHITE ? G1 : G8, B = Us == WHITE ? B1 : B8;
  const int current = king_shelter<Us>(pos, side<Us>(pos).kingSquare);
  int best = current;
  // A counter of 0 means the piece on that home square has not moved. The king's counter guards
  // both wings, and each rook's counter its own wing.
  if (pos.castleCounter[E] == 0) {
    // A shelter value is a penalty, so the smaller one is better and an alternative can only lower
    // best. Without a better one, shelter_term receives the same value twice.
    if (pos.castleCounter[H] == 0) best = std::min(best, king_shelter<Us>(pos, G));
    if (pos.castleCounter[A] == 0) best = std::min(best, king_shelter<Us>(pos, B));
  }
  return shelter_term(current, best);
}

// Lets the shared pattern code name squares 0 to 63 on this board: 28 has file 28 & 7 = 4 and rank
// 28 >> 3 = 3, which is e4.
struct MailboxSquares {
  static constexpr int sq(int s64) { return make_square(s64 & 7, s64 >> 3); }
};

// One body serves both entry points. Every access to terms sits under if constexpr (Record), so
// the plain evaluation may pass a null pointer. Cheap facts come first: material can end the
// evaluation before the pawn table is probed or a piece is visited.
template <bool Record> int evaluate_impl(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta,
                                         EvalTerms* terms) {
  // 1. Material and tempo.
  const auto mkey_lo = static_cast<std::uint32_t>(pos.materialKey);
  const auto mkey_hi = static_cast<std::uint32_t>(pos.materialKey >> 32);
  MaterialEntry& me = mt.entries[mkey_lo & (MaterialTable::SIZE - 1)];
  // The low 17 bits choose the slot, so different keys can share one. Both key halves are
  // compared, and a mismatch recomputes the entry in place over the old one.
  if (me.key_lo != mkey_lo || me.key_hi != mkey_hi) compute_material(pos, me);
  Work w;
  w.mg = me.mg;
  w.eg = me.eg;
  const int phase = me.phase;
  const int flags = me.flags;
  // The tempo is added before the lazy exit, so the exit's value includes it, and so does the
  // recorded material group.
  if (pos.sideToMove == WHITE) w.mg += TEMPO_MG, w.eg += TEMPO_EG;
  else w.mg -= TEMPO_MG, w.eg -= TEMPO_EG;
  if constexpr (Record) {
    terms->material = {w.mg, w.eg};
    terms->phase = phase;
    terms->white_scale = me.white_scale;
    terms->black_scale = me.black_scale;
  }

  // 2. Lazy exit on material alone.
  if (flags & MF_LAZY) {
    const int v = blend(w.mg, w.eg, phase);
    // Leaves when even a swing of LAZY_MARGIN could not bring the score back inside the window.
    // The value returned is the blended material score, without draw scaling.
    if (v - LAZY_MARGIN >= beta || v + LAZY_MARGIN <= alpha) {
      if constexpr (Record) terms->lazy = true;
      return v;
    }
  }

  // 3. Draw scales.
  int ws = me.white_scale, bs = me.black_scale;
  if (flags & MF_SCALE) {
    // Neither side can make progress, so the pawn table is not probed and the score is 0 whatever
    // the pieces do.
    if (ws == 0 && bs == 0) {
      if constexpr (Record) terms->drawn = true;
      return 0;
    }
    int lowered = 16;
    // MF_BISHOPS is set only with one bishop each, which is what makes reading entry 0 of both
    // lists valid.
    if ((flags & MF_BISHOPS) && SquareColour[pos.white.bishopList[0]] != SquareColour[pos.black.bishopList[0]])
      lowered = 8;
    if (flags & MF_ROOK_PAWN) {
      // MF_ROOK_PAWN means exactly one pawn on the board, so if White does not have it, Black
      // does.
      if (pos.white.pawnCount == 1) {
        const int p = pos.white.pawnList[0], k = pos.black.kingSquare;
        // On one file a larger square number is a higher rank, so k > p puts the king in front of
        // a White pawn, as with a pawn on e4 and the king on e7. Black's pawn runs the other way,
        // hence k < p below.
        if ((k & 15) == (p & 15) && k > p) lowered = 1;
      } else {
        const int p = pos.black.pawnList[0], k = pos.white.kingSquare;
        if ((k & 15) == (p & 15) && k < p) lowered = 1;
      }
    }
    // Only a full scale is replaced; a lower one from the material entry stands. Rook and pawn
    // against rook arrives as 16 and 2, and with the pawn blocked becomes 1 and 2.
    if (ws == 16) ws = lowered;
    if (bs == 16) bs = lowered;
  }
  if constexpr (Record) {
    terms->white_scale = ws;
    terms->black_scale = bs;
  }

  // 4. Pawn structure.
  const auto pkey_lo = static_cast<std::uint32_t>(pos.pawnKey);
  const auto pkey_hi = static_cast<std::uint32_t>(pos.pawnKey >> 32);
  PawnEntry& pe = pt.entries[pkey_lo & (PawnTable::SIZE - 1)];
  // This must come before steps 5 and 6, which read the passer lists and home pawn counts from pe.
  if (pe.key_lo != pkey_lo || pe.key_hi != pkey_hi) compute_pawns(pos, pe);
  w.mg += pe.mg;
  w.eg += pe.eg;
  if constexpr (Record) terms->pawns = {pe.mg, pe.eg};

  // 5. Passed pawns.
  int mark_mg = w.mg, mark_eg = w.eg;
  eval_passers<WHITE>(pos, pe, w.eg);
  eval_passers<BLACK>(pos, pe, w.eg);
  if constexpr (Record) terms->passers = {w.mg - mark_mg, w.eg - mark_eg};

  // 6. Pieces, with the king-attacker tests.
  mark_mg = w.mg, mark_eg = w.eg;
  // Decided once and used twice: for counting attackers here and for scoring them in step 8.
  const bool white_attacks = attacks<WHITE>(pos);
  const bool black_attacks = attacks<BLACK>(pos);
  eval_knights<WHITE>(pos, w, white_attacks);
  eval_knights<BLACK>(pos, w, black_attacks);
  eval_bishops<WHITE>(pos, w, white_attacks);
  eval_bishops<BLACK>(pos, w, black_attacks);
  eval_rooks<WHITE>(pos, pe, w, white_attacks);
  eval_rooks<BLACK>(pos, pe, w, black_attacks);
  eval_queens<WHITE>(pos, pe, w, white_attacks);
  eval_queens<BLACK>(pos, pe, w, black_attacks);
  if constexpr (Record) terms->pieces = {w.mg - mark_mg, w.eg - mark_eg};

  // 7. Kings.
  const int wk = pos.white.kingSquare, bk = pos.black.kingSquare;
  const int king_mg = KingMg.white[wk] - KingMg.black[bk];
  const int king_eg = KingEg.white[wk] - KingEg.black[bk];
  w.mg += king_mg;
  w.eg += king_eg;
  if constexpr (Record) terms->kings = {king_mg, king_eg};

  // 8. King safety: attack on a king and its shelter count only while the other side attacks.
  mark_mg = w.mg;
  if (white_attacks) w.mg += king_attack_term(w.attackers[0], w.weight[0]);
  if (black_attacks) {
    w.mg -= king_attack_term(w.attackers[1], w.weight[1]);
    // White's shelter penalty lowers the score only while Black attacks; Black's is added below
    // under the mirrored condition.
    w.mg -= shelter_of<WHITE>(pos);
  }
  if (white_attacks) w.mg += shelter_of<BLACK>(pos);
  // The endgame share is 0 because nothing in this step touches w.eg.
  if constexpr (Record) terms->king_safety = {w.mg - mark_mg, 0};

  // 9. Patterns.
  mark_mg = w.mg, mark_eg = w.eg;
  add_patterns<MailboxSquares>(pos.board, w.mg, w.eg);
  if constexpr (Record) terms->patterns = {w.mg - mark_mg, w.eg - mark_eg};

  // 10. Blend and scale.
  return scale_score(blend(w.mg, w.eg, phase), ws, bs);
}

}  // namespace

int evaluate(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta) {
  return evaluate_impl<false>(pos, mt, pt, alpha, beta, nullptr);
}

int evaluate_terms(const Position& pos, MaterialTable& mt, PawnTable& pt, EvalTerms& terms) {
  // Clearing first matters because an early return leaves the later groups unwritten, and they
  // must not show values of a previous position.
  terms = EvalTerms{};
  terms.value = evaluate_impl<true>(pos, mt, pt, -MATE, MATE, &terms);
  return terms.value;
}

}  // namespace quenfel::mailbox
