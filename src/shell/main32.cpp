// quenfel32: the engine on the 16x16 mailbox board, with MultiPV. Speaks UCI on standard
// input and output; with the arguments "bench [DEPTH]" it runs the bench instead.
#include "mailbox/board.h"
#include "search/board.h"
#include "shell/program.h"

static_assert(quenfel::SearchBoard<quenfel::MailboxBoard>, "the mailbox board meets the search's contract");

int main(int argc, char** argv) {
  using namespace quenfel;
  // Evaluation tables, board geometry and Zobrist keys, in their fixed order.
  MailboxBoard::init();
  return shell::run_program<MailboxBoard>(argc, argv, shell::QUENFEL32_DIALECT);
}
