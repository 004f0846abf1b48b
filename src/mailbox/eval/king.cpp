// King shelter on the mailbox board, from the rank masks of the pawns.
#include <algorithm>

#include "eval/terms.h"
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

template <int Us> int king_shelter(const Position& pos, int k) {
  constexpr int Them = opposite(Us);
  const SideBlock& own = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const int f = k & 15;
  const int r = k >> 4;
  const int* shelter = ShelterPenalty.of<Us>();
  const int* storm = StormPenalty.of<Us>();
  // Own pawns on the king's rank or in front of it: the nearest one. Enemy pawns anywhere on
  // the file: the one nearest to Us's side.
  auto shield_row = [&](int file) {
    if constexpr (Us == WHITE) return LowestRank[own.pawnRankBits[file] & RanksFrom[r]];
    else return HighestRank[own.pawnRankBits[file] & RanksUpTo[r]];
  };
  auto storm_row = [&](int file) {
    if constexpr (Us == WHITE) return LowestRank[them.pawnRankBits[file]];
    else return HighestRank[them.pawnRankBits[file]];
  };
  return eval::king_shelter_of(
      f, 4, 11, [&](int file) { return shelter[shield_row(file)]; }, [&](int file) { return storm[storm_row(file)]; });
}

template int king_shelter<WHITE>(const Position&, int);
template int king_shelter<BLACK>(const Position&, int);

}  // namespace quenfel::mailbox
