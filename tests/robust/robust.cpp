#include "robust.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "uci/board_oracle.h"

namespace robust {

namespace {

// Where the check after a batch searches: legal positions of every kind.
struct Probe {
  const char* fen;  // "startpos" or the four FEN fields
  std::vector<std::string> moves;
};
const Probe PROBES[] = {
    {"startpos", {}},
    {"startpos", {"e2e4", "e7e5", "g1f3"}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {"e2e4"}},
    {"1n6/P7/8/8/8/8/8/k6K w - -", {}},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", {}},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", {"e8c8"}},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", {}},
};

std::string position_command(const Probe& p) {
  std::string cmd = std::string("position ") + (std::string(p.fen) == "startpos" ? "startpos" : std::string("fen ") + p.fen);
  if (!p.moves.empty()) {
    cmd += " moves";
    for (const auto& m : p.moves) cmd += " " + m;
  }
  return cmd;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

bool program_exists(const char* name) { return ::access(uci_test::engine_path(name).c_str(), X_OK) == 0; }

Checker::Checker(const char* program) : engine_(std::make_unique<uci_test::EngineProcess>("", program)) {}

// The lines of a batch that the program answers with readyok whenever they come: isready
// alone on its line.
int readyok_lines(const Batch& batch) {
  std::string all;
  for (const Item& item : batch) all += item.bytes;
  std::istringstream in(all);
  int n = 0;
  for (std::string l; std::getline(in, l);)
    if (words(l) == std::vector<std::string>{"isready"}) ++n;
  return n;
}

bool Checker::run(const Batch& batch, const std::string& what) {
  ++batches_;
  batch_readyoks_ = readyok_lines(batch);
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    for (const Item& item : batch) {
      engine_->send_raw(item.bytes);
      if (item.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(item.pause_ms));
    }
    sent = true;
  });
  // Output is read and dropped meanwhile; only the answers after the batch matter (and how
  // many of the batch's readyok lines have been seen already).
  while (!sent) {
    const auto l = engine_->read_line(20);
    if (l && *l == "readyok") --batch_readyoks_;
  }
  sender.join();
  return check_after(what);
}

bool Checker::check_after(const std::string& what) {
  const std::string where = what + " (batch " + std::to_string(batches_) + ")";
  // A go infinite or go ponder may still be searching. Every isready is answered, during a
  // search too, so the batch's own come first.
  engine_->send("stop");
  engine_->send("isready");
  bool complete = false;
  for (int i = 0; i <= batch_readyoks_ && complete == (i > 0); ++i) {
    complete = false;
    engine_->read_until("readyok", 60000, &complete);
  }
  EXPECT_TRUE(complete) << where << ": no readyok after stop and isready";
  if (!complete) return false;
  const std::string errors = engine_->error_output();
  EXPECT_EQ(errors.substr(0, 2000), "") << where << ": standard error is not empty";
  if (!errors.empty()) return false;
  EXPECT_FALSE(engine_->wait_exit(0)) << where << ": the program has ended";

  const Probe& probe = PROBES[batches_ % (sizeof PROBES / sizeof PROBES[0])];
  engine_->send(position_command(probe));
  engine_->send("go depth 5");
  const auto lines = engine_->read_until("bestmove", 60000, &complete);
  EXPECT_TRUE(complete) << where << ": no bestmove for go depth 5 after " << position_command(probe);
  if (!complete) return false;
  const auto answer = words(lines.back());
  const std::set<std::string> legal = uci_test::legal_move_texts(probe.fen, probe.moves);
  EXPECT_TRUE(answer.size() >= 2 && legal.count(answer[1]) == 1)
      << where << ": " << lines.back() << " after " << position_command(probe);
  if (answer.size() < 2 || legal.count(answer[1]) == 0) return false;
  if (answer.size() >= 4) {
    EXPECT_EQ(answer[2], "ponder") << where << ": " << lines.back();
    auto moves = probe.moves;
    moves.push_back(answer[1]);
    EXPECT_EQ(uci_test::legal_move_texts(probe.fen, moves).count(answer[3]), 1u)
        << where << ": illegal ponder move in " << lines.back() << " after " << position_command(probe);
  }
  return !::testing::Test::HasFailure();
}

std::string random_bytes(std::mt19937& rng, std::size_t length) {
  std::string s(length, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 255);
  return s;
}

// Random bytes without newlines, weighted towards the awkward ones: NUL, CR, tabs, blanks,
// high bytes, digits and letters.
std::string random_line(std::mt19937& rng, std::size_t max_length) {
  static const char awkward[] = {'\0', '\r', '\t', ' ', ' ', '\v', '\f', '-', '+', '9', 'e', '2', '/'};
  const std::size_t length = rng() % (max_length + 1);
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    char c;
    switch (rng() % 4) {
      case 0: c = awkward[rng() % sizeof awkward]; break;
      case 1: c = static_cast<char>(0x80 + rng() % 128); break;
      default: c = static_cast<char>(rng() & 255); break;
    }
    if (c == '\n') c = '\r';
    s.push_back(c);
  }
  return s;
}

std::string mutate(std::mt19937& rng, std::string text) {
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = rng() % text.size();
    switch (rng() % 4) {
      case 0: text[at] = static_cast<char>(rng() & 255); break;
      case 1: text.erase(at, 1 + rng() % 4); break;
      case 2: text.insert(at, text.substr(at, 1 + rng() % 8)); break;
      default: text.insert(at, 1, " \t\r\0"[rng() % 4]); break;
    }
  }
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace robust
