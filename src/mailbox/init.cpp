// Start-up of the mailbox board's tables, in the order they depend on each other.
#include "mailbox/board.h"

namespace quenfel {

void MailboxBoard::init() {
  mailbox::init_piece_tables();
  mailbox::init_board_tables();
  mailbox::init_rank_masks();
  mailbox::init_zobrist();
  mailbox::init_eval_tables();
}

}  // namespace quenfel
