// The dialect of the program built on board B.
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

}  // namespace quenfel::testing
