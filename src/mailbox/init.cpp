// Start-up of the mailbox build's tables, in the order they depend on each other.
#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

void init_engine_tables() {
  init_piece_tables();
  init_board_tables();
  init_rank_masks();
  init_zobrist();
  init_eval_tables();
}

}  // namespace quenfel::mailbox
