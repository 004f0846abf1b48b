// Start-up of the bitboard board's tables, in the order they depend on each other.
#include "bitboard/board.h"

namespace quenfel {

void BitboardBoard::init() {
  bitboard::init_piece_tables();
  bitboard::init_square_tables();
  bitboard::init_bitboard_masks();  // reads the square tables
  bitboard::init_zobrist();
  bitboard::init_eval_tables();
}

}  // namespace quenfel
