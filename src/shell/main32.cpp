// quenfel32: the engine on the 16x16 mailbox board, with MultiPV. Speaks UCI on standard
// input and output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include <memory>

#include "shell/bench_command.h"
#include "mailbox/board.h"
#include "search/board.h"
#include "shell/dialect.h"
#include "shell/uci.h"

static_assert(quenfel::SearchBoard<quenfel::MailboxBoard>, "the mailbox board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  const shell::Dialect& dialect = shell::QUENFEL32_DIALECT;
  // Evaluation tables, board geometry and Zobrist keys, in their fixed order.
  mailbox::init_engine_tables();
  shell::set_output_mode();  // the same lines on every platform
  if (argc > 1) return shell::bench_command<MailboxBoard>(argc, argv, dialect);
  auto engine = std::make_unique<shell::Engine<MailboxBoard>>(dialect);
  return shell::run_engine_on_standard_streams(*engine);
}
