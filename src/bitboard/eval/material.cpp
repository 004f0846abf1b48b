// The material table and the drawn-ending recogniser on the bitboard board.
#include "bitboard/eval/evaluate.h"

namespace quenfel::bitboard {

namespace {

eval::Coord coord(int sq) { return eval::Coord{file_of(sq), rank_of(sq)}; }

}  // namespace

std::unique_ptr<MaterialTable> new_material_table() { return std::make_unique<MaterialTable>(); }

eval::SideCounts side_counts(const SideBlock& s) {
  return eval::SideCounts{s.pawnCount, s.knightCount, s.bishopCount, s.rookCount, s.queenCount};
}

// The scores depend on the piece counts alone, so one entry serves every position with the same
// counts. The key is stored here as well, since holds() matches an entry by nothing else.
void compute_material(const Position& pos, MaterialEntry& entry) {
  eval::store_material(entry, eval::compute_material(side_counts(pos.white), side_counts(pos.black)));
  entry.set_key(pos.materialKey);
}

// The pawn is already turned to move up the board as White's do, so stm equal to WHITE means its
// side is to move, whatever its real colour.
int kpk_draw(int pawn, int strong_king, int weak_king, int stm) {
  return eval::kpk_draw(coord(pawn), coord(strong_king), coord(weak_king), stm == WHITE);
}

int kbpk_draw(int pawn, int bishop, int weak_king) {
  return eval::kbpk_draw(coord(pawn), coord(bishop), coord(weak_king));
}

int can_win(const Position& pos) {
  // Three officers on either side skip the rules: both bits set (8 + 16 = 24) means no knowledge,
  // not a win.
  if (pos.white.officerCount >= 3 || pos.black.officerCount >= 3) return eval::WHITE_MAY_WIN | eval::BLACK_MAY_WIN;
  eval::CanWinInput in;
  in.white = side_counts(pos.white);
  in.black = side_counts(pos.black);
  in.white_king = coord(pos.white.kingSquare);
  in.black_king = coord(pos.black.kingSquare);
  // A square is filled in only for a count of exactly one: with none there is no bit to find, and
  // with two lsb would name just one of them.
  if (pos.white.pawnCount == 1) in.white_pawn = coord(lsb(pos.white.pawns));
  if (pos.black.pawnCount == 1) in.black_pawn = coord(lsb(pos.black.pawns));
  if (pos.white.bishopCount == 1) in.white_bishop = coord(lsb(pos.white.bishops));
  if (pos.black.bishopCount == 1) in.black_bishop = coord(lsb(pos.black.bishops));
  in.white_to_move = pos.sideToMove == WHITE;
  return eval::can_win_rules(in);
}

}  // namespace quenfel::bitboard
