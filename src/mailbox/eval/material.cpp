// The material table and the drawn-ending recogniser on the mailbox board.
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

namespace {

// Drops the 4-cell border on each side of the 16x16 board: square 0x4b gives file 11 - 4 = 7 and
// rank 4 - 4 = 0.
eval::Coord coord(int sq) { return eval::Coord{(sq & 15) - 4, (sq >> 4) - 4}; }

}  // namespace

std::unique_ptr<MaterialTable> new_material_table() { return std::make_unique<MaterialTable>(); }

void compute_material(const Position& pos, MaterialEntry& entry) { eval::fill_material(pos, entry); }

// Squares go on unmirrored; stm becomes a flag that is true only for White.
bool kpk_draw(int pawn, int strong_king, int weak_king, int stm) {
  return eval::kpk_draw(coord(pawn), coord(strong_king), coord(weak_king), stm == WHITE);
}

bool kbpk_draw(int pawn, int bishop, int weak_king) {
  return eval::kbpk_draw(coord(pawn), coord(bishop), coord(weak_king));
}

int can_win(const Position& pos) {
  // Both lambdas read entry 0 without checking the count, so it means something only while that
  // side has such a piece.
  return eval::can_win_of(pos, coord, [](const SideBlock& s) { return s.pawnList[0]; },
                          [](const SideBlock& s) { return s.bishopList[0]; });
}

}  // namespace quenfel::mailbox
