// King shelter on the bitboard board: the nearest shield and storm pawns by bit scans.
#include "eval/terms.h"
#include "bitboard/eval/evaluate.h"

namespace quenfel::bitboard {

template <int Us> int king_shelter(const Position& pos, int k) {
  constexpr int Them = opposite(Us);
  const Bitboard own = side<Us>(pos).pawns;
  const Bitboard enemy = side<Them>(pos).pawns;
  const int f = file_of(k), r = rank_of(k);
  const int* shelter = ShelterPenalty.of<Us>();
  const int* storm = StormPenalty.of<Us>();
  // Both tables read a pawnless file at a square of the far rank (rank 8 for White, rank 1
  // for Black), where the shelter penalty is highest and the storm penalty 0.
  constexpr int None = Us == WHITE ? A8 : A1;
  // Own pawns on the king's rank or in front of it: the nearest one. Enemy pawns anywhere on
  // the file: the one nearest to Us's side.
  auto shield_sq = [&](int file) {
    if constexpr (Us == WHITE) {
      const Bitboard b = own & FileSpanUp[make_square(file, r)];
      return b ? lsb(b) : None;
    } else {
      const Bitboard b = own & FileSpanDown[make_square(file, r)];
      return b ? msb(b) : None;
    }
  };
  auto storm_sq = [&](int file) {
    const Bitboard b = enemy & FileMask[file];
    if constexpr (Us == WHITE) return b ? lsb(b) : None;
    else return b ? msb(b) : None;
  };
  return eval::king_shelter_of(
      f, 0, 7, [&](int file) { return shelter[shield_sq(file)]; }, [&](int file) { return storm[storm_sq(file)]; });
}

template int king_shelter<WHITE>(const Position&, int);
template int king_shelter<BLACK>(const Position&, int);

}  // namespace quenfel::bitboard
