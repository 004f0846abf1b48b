// quenfel32's command handler fed arbitrary command lines.
#include <cstddef>
#include <cstdint>

#include "mailbox/board.h"
#include "uci_harness.h"

namespace {

// The program's dialect, its searches looking at their input every 1000 nodes.
constexpr quenfel::shell::Dialect FUZZ_DIALECT = fuzz::fuzz_dialect(quenfel::shell::QUENFEL32_DIALECT);
using FuzzBoard = quenfel::MailboxBoard;

fuzz::UciHarness<FuzzBoard>* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzBoard::init();
  harness = new fuzz::UciHarness<FuzzBoard>(FUZZ_DIALECT);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  harness->run(data, size);
  return 0;
}
