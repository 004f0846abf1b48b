// The reproducible pseudo-random generator the Zobrist keys are drawn from:
// the classic linear congruential rand() (state * 214013 + 2531011, 15-bit results).
#pragma once
#include <cstdint>

namespace quenfel {

class CrtRandom {
 public:
  explicit CrtRandom(std::uint32_t seed = 1) : state_(seed) {}
  void seed(std::uint32_t s) { state_ = s; }
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 32767u);
  }
  // Sixteen draws, the low nibble of each, first draw in bits 0-3.
  std::uint64_t random64() {
    std::uint64_t k = 0;
    for (int i = 0; i < 16; ++i) k |= static_cast<std::uint64_t>(next() & 15) << (4 * i);
    return k;
  }

 private:
  std::uint32_t state_;
};

}  // namespace quenfel
