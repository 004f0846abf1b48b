/*
 * Drives a running engine with batches of hostile input and checks it after each one. Checker::run
 * sends from a second thread while the calling thread collects the output, then check_after stops
 * any search, drains the remaining replies and plays from a known position, and check_output
 * judges the lines collected. The batch counter also selects that position, which is how held can
 * tell where the engine stands. The random helpers below supply input that stays the same for a
 * given generator state.
 */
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
// Picked by batch number modulo the size of this array, so the order decides which position
// follows which batch.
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

// For the second probe this gives "position startpos moves e2e4 e7e5 g1f3".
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

// The one process serves all batches of this Checker, so what a batch leaves behind is still there
// for the next.
Checker::Checker(const char* program) : engine_(std::make_unique<uci_test::EngineProcess>("", program)) {}

// The lines of a batch that the program answers with readyok whenever they come: isready
// alone on its line.
int readyok_lines(const Batch& batch) {
  // The bytes are joined before they are split, because items need not match lines: one may hold
  // several lines or part of one.
  std::string all;
  for (const Item& item : batch) all += item.bytes;
  std::istringstream in(all);
  int n = 0;
  for (std::string l; std::getline(in, l);)
    if (words(l) == std::vector<std::string>{"isready"}) ++n;
  return n;
}

bool Checker::run(const Batch& batch, const std::string& what, const std::vector<Answer>& answers) {
  ++batches_;
  batch_readyoks_ = readyok_lines(batch);
  // These three are shared by both threads and therefore atomic. The collected lines belong to the
  // reading thread alone.
  std::atomic<bool> sent{false};
  std::atomic<bool> gone{false};  // the program has ended: nothing more to wait for
  std::atomic<int> bestmoves{0};
  std::thread sender([&] {
    int awaited = 0;
    for (const Item& item : batch) {
      engine_->send_raw(item.bytes);
      if (item.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(item.pause_ms));
      if (!item.answered) continue;
      // Bestmoves of earlier items not awaited count too; a missing one shows in the check.
      ++awaited;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (bestmoves < awaited && !gone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sent = true;
  });
  // Output is read meanwhile and kept (without the batch's readyok lines, counted off here).
  std::vector<std::string> lines;
  while (!sent) {
    const auto l = engine_->read_line(20);
    if (!l) {
      // Once the program has ended, the sender must not sit out its 60 seconds for a bestmove that
      // can't come. The pause keeps this loop from spinning while the sender finishes.
      if (engine_->wait_exit(0)) {
        gone = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      continue;
    }
    if (*l == "readyok") {
      --batch_readyoks_;
    } else {
      lines.push_back(*l);
      if (l->rfind("bestmove", 0) == 0) ++bestmoves;
    }
  }
  // The sender has to be finished before check_after sends its own commands, or the two could
  // interleave. Lines printed after the loop ended are added to the same list by check_after, so
  // they are judged as well.
  sender.join();
  return check_after(what, lines) && check_output(lines, answers, what + " (batch " + std::to_string(batches_) + ")");
}

namespace {
// Tests the form only: "e2e5" and "e7e8q" both pass whatever the position, and "0000" stands for
// no move.
bool is_move_text(const std::string& w) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  return w == "0000" || ((w.size() == 4 || (w.size() == 5 && std::string("nbrq").find(w[4]) != std::string::npos)) &&
                         file(w[0]) && rank(w[1]) && file(w[2]) && rank(w[3]));
}
}  // namespace

bool Checker::check_output(const std::vector<std::string>& lines, const std::vector<Answer>& answers,
                           const std::string& where) {
  std::vector<std::string> bestmoves;
  for (const std::string& l : lines) {
    bool known = false;
    for (const char* kind : {"info ", "bestmove ", "id name ", "id author ", "option name ", "uciok"})
      known |= l.rfind(kind, 0) == 0;
    EXPECT_TRUE(known) << where << ": unexpected line: " << l.substr(0, 200);
    if (!known) return false;
    if (l.rfind("bestmove ", 0) != 0) continue;
    const auto w = words(l);
    const bool well_formed = (w.size() == 2 || (w.size() == 4 && w[2] == "ponder" && is_move_text(w[3]))) &&
                             is_move_text(w[1]);
    EXPECT_TRUE(well_formed) << where << ": " << l;
    if (!well_formed) return false;
    bestmoves.push_back(w[1]);
  }
  // Without answers the form of the lines is all that can be checked.
  if (answers.empty()) return true;
  EXPECT_EQ(bestmoves.size(), answers.size()) << where << ": bestmoves of the batch";
  if (bestmoves.size() != answers.size()) return false;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // An empty set means a position without legal moves, mate or stalemate, where the engine has
    // to answer "0000".
    const bool legal = answers[i].empty() ? bestmoves[i] == "0000" : answers[i].count(bestmoves[i]) == 1;
    EXPECT_TRUE(legal) << where << ": bestmove " << bestmoves[i] << " is not legal where search " << i + 1
                       << " of the batch stands";
    if (!legal) return false;
  }
  return true;
}

// Must use the same index as check_after. The count goes up at the start of run, so after the
// first batch the engine holds PROBES[1], and after the eighth PROBES[0] again. Take the answers
// for a batch before running it.
Answer Checker::held() const {
  if (batches_ == 0) return uci_test::legal_move_texts("startpos");
  const Probe& probe = PROBES[batches_ % (sizeof PROBES / sizeof PROBES[0])];
  return uci_test::legal_move_texts(probe.fen, probe.moves);
}

bool Checker::check_after(const std::string& what, std::vector<std::string>& batch_lines) {
  const std::string where = what + " (batch " + std::to_string(batches_) + ")";
  // A go infinite or go ponder may still be searching. Every isready is answered, during a
  // search too, so the batch's own come first; what comes before the last belongs to the
  // batch as well.
  engine_->send("stop");
  engine_->send("isready");
  bool complete = false;
  // Reads one readyok more than the batch still has outstanding. If three isready lines were sent
  // and one reply was already counted off, the loop reads three: two for the batch, then the
  // check's own. The second condition lets the first pass start and ends the loop as soon as a
  // read times out.
  for (int i = 0; i <= batch_readyoks_ && complete == (i > 0); ++i) {
    complete = false;
    auto lines = engine_->read_until("readyok", 60000, &complete);
    // The last line is the readyok itself, which check_output would reject as unknown.
    if (complete) lines.pop_back();
    batch_lines.insert(batch_lines.end(), lines.begin(), lines.end());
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
  // The ponder move is the expected reply, so it has to be legal after the bestmove has been made.
  if (answer.size() >= 4) {
    EXPECT_EQ(answer[2], "ponder") << where << ": " << lines.back();
    auto moves = probe.moves;
    moves.push_back(answer[1]);
    EXPECT_EQ(uci_test::legal_move_texts(probe.fen, moves).count(answer[3]), 1u)
        << where << ": illegal ponder move in " << lines.back() << " after " << position_command(probe);
  }
  // Catches the expectations above that don't return by themselves, such as an illegal ponder
  // move. It is also false if the running test had already failed earlier.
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
    // A quarter of the bytes come from the awkward list, a quarter are high bytes and half are
    // arbitrary.
    switch (rng() % 4) {
      case 0: c = awkward[rng() % sizeof awkward]; break;
      case 1: c = static_cast<char>(0x80 + rng() % 128); break;
      default: c = static_cast<char>(rng() & 255); break;
    }
    // A newline would split the text into two commands.
    if (c == '\n') c = '\r';
    s.push_back(c);
  }
  return s;
}

std::string mutate(std::mt19937& rng, std::string text) {
  const int edits = 1 + static_cast<int>(rng() % 3);
  // An erase can empty the text, and the modulo below would then divide by zero.
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = rng() % text.size();
    switch (rng() % 4) {
      case 0: text[at] = static_cast<char>(rng() & 255); break;
      case 1: text.erase(at, 1 + rng() % 4); break;
      // Repeats up to eight bytes in place: "go depth 1" at 3 with length 2 becomes "go dedepth
      // 1". Both substr and erase stop at the end of the text.
      case 2: text.insert(at, text.substr(at, 1 + rng() % 8)); break;
      default: text.insert(at, 1, " \t\r\0"[rng() % 4]); break;
    }
  }
  // An edit may have put in a newline, and the result must remain one line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace robust
