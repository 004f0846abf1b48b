// quenfel64's command handler fed arbitrary command lines, the speed command included.
#include <cstddef>
#include <cstdint>

#include "bitboard/board.h"
#include "shell/speed.h"
#include "uci_harness.h"

namespace {

// quenfel64's board; its searches look at their input every 1000 nodes.
struct FuzzBoard : quenfel::BitboardBoard {
  static constexpr int POLL_INTERVAL = 1000;
};

fuzz::UciHarness<FuzzBoard>* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzBoard::init();
  harness = new fuzz::UciHarness<FuzzBoard>();
  harness->engine().speed = [](quenfel::shell::Engine<FuzzBoard>& e, quenfel::SearchContext<FuzzBoard>& ctx,
                               int depth) { quenfel::shell::run_speed(ctx, depth, e.out); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  harness->run(data, size);
  return 0;
}
