// quenfel64's command handler fed arbitrary command lines, the speed command included.
#include <cstddef>
#include <cstdint>

#include "bitboard/board.h"
#include "dev/speed.h"
#include "uci_harness.h"

namespace {

// The program's dialect, its searches looking at their input every 1000 nodes.
constexpr quenfel::shell::Dialect FUZZ_DIALECT = fuzz::fuzz_dialect(quenfel::shell::QUENFEL64_DIALECT);
using FuzzBoard = quenfel::BitboardBoard;

fuzz::UciHarness<FuzzBoard>* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzBoard::init();
  harness = new fuzz::UciHarness<FuzzBoard>(FUZZ_DIALECT);
  harness->engine().speed = [](quenfel::shell::Engine<FuzzBoard>& e, quenfel::SearchContext<FuzzBoard>& ctx,
                               int depth) { quenfel::run_speed(ctx, depth, e.out); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  harness->run(data, size);
  return 0;
}
