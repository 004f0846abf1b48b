// quenfel64: the engine on the 64-square bitboard board, with the speed command. Speaks UCI
// on standard input and output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include <cstdio>
#include <memory>

#include "bitboard/board.h"
#include "search/board.h"
#include "shell/bench.h"
#include "shell/speed.h"
#include "shell/uci.h"

static_assert(quenfel::SearchBoard<quenfel::BitboardBoard>, "the bitboard board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  // Evaluation tables, bitboard tables and Zobrist keys, in their fixed order.
  BitboardBoard::init();
  shell::set_output_mode();  // the same lines on every platform
  if (argc > 1) return shell::bench_command<BitboardBoard>(argc, argv);
  auto engine = std::make_unique<shell::Engine<BitboardBoard>>();
  engine->speed = [](shell::Engine<BitboardBoard>& e, SearchContext<BitboardBoard>& ctx, int depth) {
    shell::run_speed(ctx, depth, e.out);
  };
  return shell::run_engine_on_standard_streams(*engine);
}
