/*
 * Each BoardRig constructor asks for table setup; call_once runs it just once.
 */
#include "harness.h"

#include <mutex>

namespace quenfel::testing {

void init_tables_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    mailbox::init_engine_tables();
    bitboard::init_engine_tables();
  });
}

}  // namespace quenfel::testing
