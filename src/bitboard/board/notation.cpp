/*
 * Resets squares and castle counters alone; keys and bitboards keep old values.
 */
#include "bitboard/board/notation.h"

namespace quenfel::bitboard {

void clear_board(Position& pos) {
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    pos.castleCounter[sq] = 1;
  }
}

}  // namespace quenfel::bitboard
