// quenfel64: the engine on the 64-square bitboard board, with the speed command. Speaks UCI
// on standard input and output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include "bitboard/board.h"
#include "dev/speed.h"
#include "search/board.h"
#include "shell/program.h"

static_assert(quenfel::SearchBoard<quenfel::BitboardBoard>, "the bitboard board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  // Evaluation tables, bitboard tables and Zobrist keys, in their fixed order.
  BitboardBoard::init();
  return shell::run_program<BitboardBoard>(
      argc, argv, shell::QUENFEL64_DIALECT,
      [](shell::Engine<BitboardBoard>& e, SearchContext<BitboardBoard>& ctx, int depth) { run_speed(ctx, depth, e.out); });
}
