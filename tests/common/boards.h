// Both boards' tables for the tests, filled once per test process by each board's own
// start-up (B::init), however many tests and threads ask first.
#pragma once
#include "bitboard/board.h"
#include "mailbox/board.h"

namespace quenfel::testing {

inline void init_boards() {
  static const bool done = (MailboxBoard::init(), BitboardBoard::init(), true);
  (void)done;
}

}  // namespace quenfel::testing
