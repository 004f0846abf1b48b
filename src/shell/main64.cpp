// quenfel64: the engine on the 64-square bitboard board, with the speed command. Speaks UCI
// on standard input and output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include <memory>

#include "bitboard/board.h"
#include "shell/bench_command.h"
#include "dev/speed.h"
#include "search/board.h"
#include "shell/dialect.h"
#include "shell/uci.h"

static_assert(quenfel::SearchBoard<quenfel::BitboardBoard>, "the bitboard board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  const shell::Dialect& dialect = shell::QUENFEL64_DIALECT;
  // Evaluation tables, bitboard tables and Zobrist keys, in their fixed order.
  bitboard::init_engine_tables();
  shell::set_output_mode();  // the same lines on every platform
  if (argc > 1) return shell::bench_command<BitboardBoard>(argc, argv, dialect);
  auto engine = std::make_unique<shell::Engine<BitboardBoard>>(dialect);
  engine->speed = [](shell::Engine<BitboardBoard>& e, SearchContext<BitboardBoard>& ctx, int depth) {
    run_speed(ctx, depth, e.out);
  };
  return shell::run_engine_on_standard_streams(*engine);
}
