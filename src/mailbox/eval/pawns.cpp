// Pawn structure on the mailbox board: the pawn table fill. The terms are those of
// eval/terms.h (add_pawn_terms); what each pawn is (doubled, isolated, backward, passed...)
// is found here from the rank bits of each file and the pawn attack counts of each square.
#include "eval/terms.h"
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

std::unique_ptr<PawnTable> new_pawn_table() { return std::make_unique<PawnTable>(); }

namespace {

constexpr bool is_pawn(int code) { return (code & 7) == PAWN; }

// Scores the pawns of Us into mg / eg (White's view) and records their passers. Out of line:
// it runs on a miss of the pawn table only, and the probe stays small.
template <int Us>
[[gnu::noinline]] void score_pawns(const Position& pos, int& mg, int& eg, std::uint8_t& passer_count,
                                   std::uint8_t* passers, std::uint8_t& home_pawns) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int Sign = Us == WHITE ? 1 : -1;
  constexpr int OwnPawn = Us | PAWN;
  // Rank row counted from Us's side: 5 = own second rank ... 10 = own seventh rank.
  constexpr auto row = [](int sq) {
    if constexpr (Us == WHITE) return sq >> 4; else return 15 - (sq >> 4);
  };
  const SideBlock& own = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const int* board = pos.board;
  const int* pawn_mg = PawnMg.of<Us>();
  const int* pawn_eg = PawnEg.of<Us>();

  for (int i = 0; i < own.pawnCount; ++i) {
    const int s = own.pawnList[i];
    const int f = s & 15;
    const int r = s >> 4;
    const int rr = row(s);
    mg += Sign * pawn_mg[s];
    eg += Sign * pawn_eg[s];
    if (rr == 5) ++home_pawns;

    // Rows behind and in front of the pawn as rank masks.
    const int below = (1 << r) - 1, above = 0xffff & ~((2 << r) - 1);
    int behind, ahead;
    if constexpr (Us == WHITE) behind = below, ahead = above;
    else behind = above, ahead = below;

    const bool doubled = (own.pawnRankBits[f] & behind) != 0;
    const bool isolated = own.pawnRankBits[f - 1] == 0 && own.pawnRankBits[f + 1] == 0;

    bool backward = false;
    if (!isolated) {
      backward = true;
      // Supported now or after advancing?
      for (int t = s + Up; row(t) >= 6; t -= Up)
        if (own.pawnAttackCount[t] > 0) {
          backward = false;
          break;
        }
      // A neighbour one rank ahead and a free, unguarded step to stand beside it.
      if (backward && (board[s + Up - 1] == OwnPawn || board[s + Up + 1] == OwnPawn) && !is_pawn(board[s + Up]) &&
          them.pawnAttackCount[s] == 0 && them.pawnAttackCount[s + Up] == 0)
        backward = false;
      // From the home rank the double step can reach a neighbour two ranks ahead.
      if (backward && rr == 5 &&
          (board[s + Up - 1] == OwnPawn || board[s + Up + 1] == OwnPawn || board[s + 2 * Up - 1] == OwnPawn ||
           board[s + 2 * Up + 1] == OwnPawn) &&
          !is_pawn(board[s + Up]) && !is_pawn(board[s + 2 * Up]) && them.pawnAttackCount[s] == 0 &&
          them.pawnAttackCount[s + Up] == 0 && them.pawnAttackCount[s + 2 * Up] == 0)
        backward = false;
    }

    const bool open = ((own.pawnRankBits[f] | them.pawnRankBits[f]) & ahead) == 0;

    bool passed = false, candidate = false;
    if (open) {
      passed = true;
      for (int t = s; row(t) <= 9; t += Up)
        if (them.pawnAttackCount[t] >= 1) {
          passed = false;
          break;
        }
      if (!passed) {
        int sup = 0, sen = 0;
        for (int t = s + Up; row(t) >= 6; t -= Up) sup += own.pawnAttackCount[t];
        for (int t = s; row(t) <= 9; t += Up) sen += them.pawnAttackCount[t];
        candidate = sup >= sen && own.pawnAttackCount[s] >= them.pawnAttackCount[s];
      }
    }

    eval::add_pawn_terms<Us>({doubled, isolated, backward, open, passed, candidate}, s, PassedMg, CandidateMg,
                             CandidateEg, mg, eg);
    if (passed && passer_count < 8) passers[passer_count++] = static_cast<std::uint8_t>(s);
  }
}

}  // namespace

void compute_pawns(const Position& pos, PawnEntry& e) {
  int mg = 0, eg = 0;
  e.white_passer_count = e.black_passer_count = 0;
  e.white_home_pawns = e.black_home_pawns = 0;
  score_pawns<WHITE>(pos, mg, eg, e.white_passer_count, e.white_passers, e.white_home_pawns);
  score_pawns<BLACK>(pos, mg, eg, e.black_passer_count, e.black_passers, e.black_home_pawns);
  e.mg = static_cast<std::int16_t>(mg);
  e.eg = static_cast<std::int16_t>(eg);
  e.set_key(pos.pawnKey);
}

}  // namespace quenfel::mailbox
