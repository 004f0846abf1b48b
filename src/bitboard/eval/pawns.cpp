// Pawn structure on the bitboard board: the pawn table fill. The terms are those of
// eval/terms.h (add_pawn_terms); what each pawn is is found here from masks, the attack
// counts of the mailbox board becoming bit counts of pawns on the adjacent files.
#include "eval/terms.h"
#include "bitboard/eval/evaluate.h"

namespace quenfel::bitboard {

std::unique_ptr<PawnTable> new_pawn_table() { return std::make_unique<PawnTable>(); }

namespace {

// Squares from which a pawn of By attacks s.
template <int By> const Bitboard* pawn_attackers_from() {
  if constexpr (By == WHITE) return BlackPawnAttacks; else return WhitePawnAttacks;
}
// Squares a pawn of By on s attacks (diagonally in front of it).
template <int By> const Bitboard* pawn_attacks_of() {
  if constexpr (By == WHITE) return WhitePawnAttacks; else return BlackPawnAttacks;
}

// Scores the pawns of Us into mg / eg (White's view) and returns their passers.
template <int Us> Bitboard score_pawns(const Position& pos, int& mg, int& eg) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 8 : -8;
  constexpr int Sign = Us == WHITE ? 1 : -1;
  const SideBlock& own = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const Bitboard all_pawns = own.pawns | them.pawns;
  const Bitboard* const own_from = pawn_attackers_from<Us>();
  const Bitboard* const their_from = pawn_attackers_from<Them>();
  const Bitboard* const forward = pawn_attacks_of<Us>();
  // Behind the pawn on its file, ahead of it, and the adjacent files on its rank and behind
  // (where own pawns stand that guard the file's squares up to one in front of it).
  const Bitboard* const behind_ray = Us == WHITE ? RaySouth : RayNorth;
  const Bitboard* const ahead_ray = Us == WHITE ? RayNorth : RaySouth;
  const Bitboard* const support_mask = Us == WHITE ? AdjacentFilesBelow : AdjacentFilesAbove;
  const Bitboard* const passed_mask = Us == WHITE ? PassedMaskWhite : PassedMaskBlack;
  const int* pawn_mg = PawnMg.of<Us>();
  const int* pawn_eg = PawnEg.of<Us>();

  Bitboard passers = 0;
  for (Bitboard b = own.pawns; b;) {
    const int s = pop_lsb(b);
    mg += Sign * pawn_mg[s];
    eg += Sign * pawn_eg[s];

    const bool doubled = (behind_ray[s] & own.pawns) != 0;
    const bool isolated = (AdjacentFilesMask[s] & own.pawns) == 0;
    // Own pawns that guard a square of the file from the one in front down to the third
    // rank: each stands on an adjacent file, one rank behind the square it guards.
    const Bitboard supporters = support_mask[s] & own.pawns;

    bool backward = false;
    if (!isolated) {
      backward = supporters == 0;
      // A neighbour one rank ahead and a free, unguarded step to stand beside it.
      const int front = s + Up;
      if (backward && (forward[s] & own.pawns) && !(all_pawns & SetMask[front]) &&
          !((their_from[s] | their_from[front]) & them.pawns))
        backward = false;
      // From the home rank the double step can reach a neighbour two ranks ahead.
      if (backward && relative_rank<Us>(s) == 1) {
        const int front2 = front + Up;
        if (((forward[s] | forward[front]) & own.pawns) && !(all_pawns & (SetMask[front] | SetMask[front2])) &&
            !((their_from[s] | their_from[front] | their_from[front2]) & them.pawns))
          backward = false;
      }
    }

    const bool open = (ahead_ray[s] & all_pawns) == 0;

    bool passed = false, candidate = false;
    if (open) {
      // Enemy pawns guarding a square of the file from the pawn's own up to the sixth rank.
      const Bitboard sentries = passed_mask[s] & AdjacentFilesMask[s] & them.pawns;
      passed = sentries == 0;
      if (!passed)
        candidate = popcount(supporters) >= popcount(sentries) &&
                    popcount(own_from[s] & own.pawns) >= popcount(their_from[s] & them.pawns);
    }

    eval::add_pawn_terms<Us>({doubled, isolated, backward, open, passed, candidate}, s, PassedMg, CandidateMg,
                             CandidateEg, mg, eg);
    if (passed) passers |= SetMask[s];
  }
  return passers;
}

}  // namespace

void compute_pawns(const Position& pos, PawnEntry& e) {
  int mg = 0, eg = 0;
  e.white_passers = score_pawns<WHITE>(pos, mg, eg);
  e.black_passers = score_pawns<BLACK>(pos, mg, eg);
  e.mg = static_cast<std::int16_t>(mg);
  e.eg = static_cast<std::int16_t>(eg);
  e.set_key(pos.pawnKey);
}

}  // namespace quenfel::bitboard
