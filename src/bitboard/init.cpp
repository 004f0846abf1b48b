// Start-up of the bitboard build's tables, in the order they depend on each other.
#include "bitboard/board/position.h"
#include "bitboard/eval/evaluate.h"

namespace quenfel::bitboard {

void init_engine_tables() {
  init_piece_tables();
  init_bitboard_tables();  // square tables, bitboard tables, Zobrist keys
  init_eval_tables();
}

}  // namespace quenfel::bitboard
