/*
 * Resets the per-square arrays of a position, leaving its keys, side blocks and clocks alone.
 */
#include "mailbox/board/notation.h"

namespace quenfel::mailbox {

void clear_board(Position& pos) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    // A right is alive at count 0, so 1 leaves none.
    pos.castleCounter[s] = 1;
    pos.listIndex[s] = 0;
  }
}

}  // namespace quenfel::mailbox
