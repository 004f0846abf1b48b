// quenfel32's command handler fed arbitrary command lines.
#include <cstddef>
#include <cstdint>

#include "mailbox/board.h"
#include "uci_harness.h"

namespace {

// quenfel32's board; its searches look at their input every 1000 nodes.
struct FuzzBoard : quenfel::MailboxBoard {
  static constexpr int POLL_INTERVAL = 1000;
};

fuzz::UciHarness<FuzzBoard>* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzBoard::init();
  harness = new fuzz::UciHarness<FuzzBoard>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  harness->run(data, size);
  return 0;
}
