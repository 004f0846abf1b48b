// Shared by the robustness tests: an engine under hostile input, checked after every batch.
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "uci/engine_process.h"

namespace robust {

// Bytes to send, then a pause before the next item.
struct Item {
  std::string bytes;
  int pause_ms = 0;
};
using Batch = std::vector<Item>;

// A line with its newline.
inline Item line(const std::string& text, int pause_ms = 0) { return {text + "\n", pause_ms}; }

// Whether the program was built (quenfel64 comes with its board).
bool program_exists(const char* name);

// Sends a batch while reading what the engine prints (so that neither side blocks on a full
// pipe), then checks the engine: it answers isready after a stop (a go infinite or go ponder
// may be left running), it has written nothing to standard error, it is alive, and a legal
// position with go depth 5 gets a legal bestmove (and ponder move). Failures are reported
// with `what` and the batch index; returns false after the first failure.
class Checker {
 public:
  explicit Checker(const char* program);
  bool run(const Batch& batch, const std::string& what);
  uci_test::EngineProcess& engine() { return *engine_; }

 private:
  bool check_after(const std::string& what);
  std::unique_ptr<uci_test::EngineProcess> engine_;
  int batches_ = 0;
  int batch_readyoks_ = 0;  // isready lines of the batch, each answered with a readyok
};

// Random helpers on a seeded generator.
std::string random_bytes(std::mt19937& rng, std::size_t length);
std::string random_line(std::mt19937& rng, std::size_t max_length);
// text with a few bytes replaced, dropped or repeated.
std::string mutate(std::mt19937& rng, std::string text);

}  // namespace robust
