// quenfel32: the engine on the 16x16 mailbox board. Speaks UCI on standard input and
// output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include <cstdio>
#include <memory>

#include "mailbox/board.h"
#include "search/board.h"
#include "shell/bench.h"
#include "shell/uci.h"

static_assert(quenfel::SearchBoard<quenfel::MailboxBoard>, "the mailbox board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  // Evaluation tables, board geometry and Zobrist keys, in their fixed order.
  MailboxBoard::init();
  shell::set_output_mode();  // the same lines on every platform
  if (argc > 1) return shell::bench_command<MailboxBoard>(argc, argv);
  auto engine = std::make_unique<shell::Engine<MailboxBoard>>();
  return shell::run_engine_on_standard_streams(*engine);
}
