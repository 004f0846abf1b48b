// What the program built on board B is made of beyond its board: its dialect and its start-up.
#pragma once
#include <type_traits>

#include "bitboard/board.h"
#include "mailbox/board.h"
#include "shell/dialect.h"

namespace quenfel::testing {

template <class B> const shell::Dialect& program_dialect() {
  if constexpr (std::is_same_v<B, MailboxBoard>)
    return shell::QUENFEL32_DIALECT;
  else
    return shell::QUENFEL64_DIALECT;
}

// The board's tables, once per process.
template <class B> void init_board_once() {
  static const bool ready = [] {
    if constexpr (std::is_same_v<B, MailboxBoard>)
      mailbox::init_engine_tables();
    else
      bitboard::init_engine_tables();
    return true;
  }();
  (void)ready;
}

}  // namespace quenfel::testing
