// quenfel32: the engine on the 16x16 mailbox board. Speaks UCI on standard input and
// output; reads no arguments.
#include <cstdio>
#include <memory>

#include "mailbox/board.h"
#include "search/board.h"
#include "shell/uci.h"

static_assert(quenfel::SearchBoard<quenfel::MailboxBoard>, "the mailbox board meets the search's contract");

int main() {
  using namespace quenfel;
  // Evaluation tables, board geometry and Zobrist keys, in their fixed order.
  mailbox::init_engine_tables();
  auto engine = std::make_unique<shell::Engine<MailboxBoard>>();
  return shell::run_engine_on_standard_streams(*engine);
}
