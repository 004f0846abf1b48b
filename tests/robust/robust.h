// Shared by the robustness tests: an engine under hostile input, checked after every batch.
#pragma once
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "uci/engine_process.h"

namespace robust {

// Bytes to send, then a pause before the next item; or, when `answered`, the wait for the
// bestmove these bytes bring (a line sent while a search runs is dropped, so a position
// after a search is only taken once the search is over).
struct Item {
  std::string bytes;
  int pause_ms = 0;
  bool answered = false;
};
using Batch = std::vector<Item>;

// A line with its newline.
inline Item line(const std::string& text, int pause_ms = 0) { return {text + "\n", pause_ms}; }
// A go line whose bestmove comes before the next item is sent.
inline Item answered(const std::string& text) { return {text + "\n", 0, true}; }

// Whether the program was built.
bool program_exists(const char* name);

// The moves a bestmove may name: the legal moves of the position it answers for.
using Answer = std::set<std::string>;

// Sends a batch while reading what the engine prints (so that neither side blocks on a full
// pipe), then checks the engine: it answers isready after a stop (a go infinite or go ponder
// may be left running), it has written nothing to standard error, it is alive, and a legal
// position with go depth 5 gets a legal bestmove (and ponder move). What the engine printed
// during the batch is checked too: only lines it prints at all, every bestmove well formed,
// and, when `answers` are given, exactly that many bestmoves, each a move of its answer.
// Failures are reported with `what` and the batch index; returns false after the first
// failure.
class Checker {
 public:
  explicit Checker(const char* program);
  bool run(const Batch& batch, const std::string& what, const std::vector<Answer>& answers = {});
  uci_test::EngineProcess& engine() { return *engine_; }
  // The legal moves of the position the engine holds after the last check (the position
  // its search was given; the start position before the first batch).
  Answer held() const;

 private:
  bool check_output(const std::vector<std::string>& lines, const std::vector<Answer>& answers, const std::string& where);
  bool check_after(const std::string& what, std::vector<std::string>& batch_lines);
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
