// Hostile input through the pipes of a running program (quenfel32 and quenfel64): batches
// of malformed lines, after each of which the program must still answer isready, keep
// standard error empty, stay alive and play a legal move; the moves it plays within a batch
// are checked where the position is known. Seeded, so every run sends the same bytes.
// Every isready of a batch is answered, during a search too; the check after a batch reads
// past their readyok lines to its own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "robust.h"
#include "uci/board_oracle.h"
#include "uci/engine_process.h"

namespace robust_robust_test {

using robust::Answer;
using robust::Batch;
using robust::answered;
using robust::Checker;
using robust::line;

class Robust : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Both programs are always built with the suite: a missing one is a broken build.
    ASSERT_TRUE(robust::program_exists(GetParam())) << GetParam() << " is not built";
    checker_ = std::make_unique<Checker>(GetParam());
  }
  bool run(const Batch& batch, const std::string& what, const std::vector<Answer>& answers = {}) {
    return checker_->run(batch, what, answers);
  }
  // n searches, each from where the engine stood before the batch.
  std::vector<Answer> held(std::size_t n) const { return std::vector<Answer>(n, checker_->held()); }
  std::mt19937 rng_{20240611};
  std::unique_ptr<Checker> checker_;
};

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R";

TEST_P(Robust, RandomBytes) {
  for (int b = 0; b < 8; ++b) {
    Batch batch;
    for (int i = 0; i < 250; ++i) batch.push_back(line(robust::random_line(rng_, 160)));
    // Lines ended by CR alone, and bytes with no line end at all before the next batch's stop.
    batch.push_back({robust::random_line(rng_, 40) + "\r" + robust::random_line(rng_, 40) + "\r\n"});
    ASSERT_TRUE(run(batch, "random bytes"));
  }
}

TEST_P(Robust, EmptyAndEnormousLines) {
  const std::string mb(1 << 20, 'x');
  std::string moves = "position startpos moves";
  while (moves.size() < 3 * mb.size()) moves += " e2e4";
  std::string tokens;
  while (tokens.size() < 2 * mb.size()) tokens += "a ";
  std::string numbers = "setoption name Hash value ";
  numbers.append(3 * mb.size(), '9');
  const std::vector<Batch> batches = {
      {line(""), line(" "), line("\t\t\t"), line("\r"), line("\r\r\r"), line(std::string(5000, ' ')),
       {std::string(1000, '\n')}},
      {line(mb + mb + mb + "x")},                 // pieces of 131071 characters, the last a short one
      {line(moves), line("go depth 1")},          // e2e4 twice: the second one ends the list
      {line(tokens)},                             // a million tokens
      {line(numbers)},
      {line("position fen " + std::string(2 * mb.size(), '8') + " w - -")},
      {line("go " + std::string(mb.size() * 2, 'd'))},
      {line(std::string(3 * mb.size(), '\0'))},   // a line of NULs
  };
  for (const Batch& batch : batches) ASSERT_TRUE(run(batch, "empty and enormous lines"));
}

TEST_P(Robust, HugeAndNegativeNumbers) {
  const std::vector<std::string> values = {"99999999999999999999", "-99999999999999999999", "2147483648",
                                           "-2147483648", "2147483647", "-1", "0", "+7", "-0", "1e9",
                                           "0x40", "007", "12abc", "abc", "--5", "+-5", "9999999999999999999999999999999"};
  Batch options, go;
  for (const auto& v : values) {
    for (const char* name : {"Threads", "MultiPV", "Ponder"}) options.push_back(line("setoption name " + std::string(name) + " value " + v));
    go.push_back(answered("go depth 1 wtime " + v + " btime " + v));
    go.push_back(answered("go depth 1 winc " + v + " binc " + v + " movestogo " + v));
    go.push_back(answered("go depth 1 movetime " + v));
  }
  options.push_back(line("setoption name Hash value 99999999999999999999"));  // the largest table
  options.push_back(line("setoption name Hash value -99999999999999999999"));  // back to the smallest
  ASSERT_TRUE(run(options, "option values"));
  ASSERT_TRUE(run(go, "go values with a depth", held(go.size())));
  // Without a depth: clocks of weeks, and depths beyond any search. Ended by the check's stop.
  ASSERT_TRUE(run({line("go wtime 99999999999999999999 btime 99999999999999999999"), {"", 300}}, "huge clocks"));
  ASSERT_TRUE(run({line("go wtime 2147483647 winc 2147483647 movestogo 1"), {"", 300}}, "huge increment"));
  ASSERT_TRUE(run({line("go depth 2147483648"), {"", 200}}, "huge depth"));
  ASSERT_TRUE(run({line("go wtime -1 btime -1 winc -1 binc -1 movestogo -1 movetime -1"), {"", 100}}, "negative clocks"));
  ASSERT_TRUE(run({line("go movetime 0"), line("go wtime 0 btime 0"), line("go movestogo 0 wtime 10")}, "zero clocks"));
}

TEST_P(Robust, UnknownAndOutOfRangeOptions) {
  Batch batch;
  for (const char* l : {"setoption name hash value 32", "setoption name HASH value 32", "setoption name Hash value",
                        "setoption name Hash", "setoption name", "setoption", "setoption name Hash value 32 extra",
                        "setoption Hash 32", "setoption name Threads value 0", "setoption name Threads value 5",
                        "setoption name Threads value 100", "setoption name MultiPV value 9",
                        "setoption name MultiPV value -3", "setoption name Ponder value TRUE",
                        "setoption name Ponder value 1", "setoption name Ponder value false",
                        "setoption name UCI_Chess960 value true", "setoption name Clear Hash",
                        "setoption name Move Overhead value 100", "setoption name Hash value 17",
                        "setoption name Threads value 4", "go depth 3", "setoption name MultiPV value 8",
                        "go depth 3", "setoption name Threads value 1", "setoption name MultiPV value 1",
                        "setoption name Hash value 16", "uci", "uci uci"})
    batch.push_back(line(l));
  ASSERT_TRUE(run(batch, "options"));
}

// Where a position command leaves the engine: `fen` the four FEN fields (or "startpos")
// with moves made from there; no fen: the command is refused and the previous position stays.
struct Held {
  const char* fen;
  std::vector<std::string> moves = {};
};

TEST_P(Robust, BadFens) {
  // Before each FEN the engine is set to Black to move after 1. e4, so that a refused FEN
  // answered from anywhere else (or a half-read one) shows in the move that comes back.
  const std::string base = "position startpos moves e2e4";
  const Held kept{nullptr};
  struct Case {
    std::string fen;
    Held held;
  };
  const std::vector<Case> cases = {
      {"8/8/8/8/8/8/8/8/8 w - -", kept},                                     // nine ranks
      {"8/8/8/8/8/8/8 w - -", kept},                                         // seven ranks
      {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kept},        // nine files
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kept},       // nine pieces in a rank
      {"rnbqkbnr/ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kept},             // a short rank
      {"QQQQQQQQ/QQQQQQQQ/QQQQ4/8/8/8/8/K6k w - -", kept},                    // 20 queens
      {"qqqqqqqq/qqqqqqqq/qqqqqqqq/8/8/8/8/K6k b - -", kept},
      {"8/8/8/8/8/8/8/7k w - -", kept},                                      // no white king
      {"8/8/8/8/8/8/8/8 w - -", kept},                                       // no king at all
      {"K7/8/8/8/8/8/8/KK5k w - -", kept},                                   // three white kings
      {"k6k/8/8/8/8/8/8/K7 b - -", kept},                                    // two black kings
      {"P6k/8/8/8/8/8/8/K7 w - -", kept},                                    // pawn on rank 8
      {"7k/8/8/8/8/8/8/K6p b - -", kept},                                    // pawn on rank 1
      {"k7/8/8/8/8/8/8/K6R w - -", {"k7/8/8/8/8/8/8/K6R w - -"}},            // no check after all
      {"4k3/4R3/8/8/8/8/8/4K3 w - -", kept},                                 // the side not to move in check
      {"4k3/8/3N1N2/8/8/8/8/4R1K1 b - -", {"4k3/8/3N1N2/8/8/8/8/4R1K1 b - -"}},  // triple check
      {"4k3/8/8/8/8/8/8/4K3 w KQkq -", {"4k3/8/8/8/8/8/8/4K3 w - -"}},       // rights without rooks
      {"r3k2r/8/8/8/8/8/8/R3K2R w AHah -", {"r3k2r/8/8/8/8/8/8/R3K2R w - -"}},  // unknown castling letters
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqKQkq e3e6e3", {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"}},
      {"4k3/8/8/8/8/8/8/4K3 w - e3", {"4k3/8/8/8/8/8/8/4K3 w - -"}},         // en passant without a pawn
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d5", {"4k3/8/8/3pP3/8/8/8/4K3 w - -"}},   // wrong rank
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d666666", {"4k3/8/8/3pP3/8/8/8/4K3 w - -"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - z9", {"4k3/8/8/3pP3/8/8/8/4K3 w - -"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 x - -", kept},                                // unknown side
      {"4k3/8/8/3pP3/8/8/8/4K3 - - -", kept},
      {"////////// w - -", kept},
      {"8/8/8/8/8/8/8/K6k9 w - -", kept},
      {"8/8/8/8/8/8/8/K6k/ w - -", kept},
      {"0/8/8/8/8/8/8/K6k w - -", kept},
      {"k7/8/8/8/8/8/8/K7 w - - 99999999999999999999 -5", {"k7/8/8/8/8/8/8/K7 w - -"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves", {"startpos"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 moves e7e5", {"startpos", {"e2e4"}}},
  };
  const Answer after_base = uci_test::legal_move_texts("startpos", {"e2e4"});
  Batch batch;
  std::vector<Answer> answers;
  for (const Case& c : cases) {
    batch.push_back(line(base));
    batch.push_back(line("position fen " + c.fen));
    batch.push_back(answered("go depth 1"));
    answers.push_back(c.held.fen == nullptr ? after_base : uci_test::legal_move_texts(c.held.fen, c.held.moves));
  }
  // Position commands that are no position at all, "position startpos fen" among them: the
  // position stays.
  batch.push_back(line(base));
  for (const char* l : {"position fen", "position fen 8/8/8/8/8/8/8/K6k", "position fen 8/8/8/8/8/8/8/K6k w",
                        "position fen 8/8/8/8/8/8/8/K6k w -", "go depth 1", "position startpos fen",
                        "position moves e2e4", "position Startpos", "position fen  moves", "go depth 1"})
    batch.push_back(std::string(l) == "go depth 1" ? answered(l) : line(l));
  answers.push_back(after_base);
  answers.push_back(after_base);
  ASSERT_TRUE(run(batch, "bad FENs", answers));
  // The same FENs, mutated.
  for (int b = 0; b < 3; ++b) {
    Batch mutated;
    for (const Case& c : cases) {
      mutated.push_back(line(robust::mutate(rng_, "position fen " + c.fen)));
      if (rng_() % 4 == 0) mutated.push_back(line("go depth 1"));
    }
    mutated.push_back(line("go depth 1"));
    ASSERT_TRUE(run(mutated, "mutated FENs"));
  }
}

// The moves of `text` up to the first that is not legal where it comes: those the engine
// makes of a move list.
std::vector<std::string> legal_prefix(const std::string& fen, const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> made;
  for (std::string m; in >> m;) {
    if (uci_test::legal_move_texts(fen, made).count(m) == 0) break;
    made.push_back(m);
  }
  return made;
}

TEST_P(Robust, IllegalAndTruncatedMoves) {
  // Each search stands where the moves before the first illegal one lead.
  Batch batch;
  std::vector<Answer> answers;
  for (const char* moves : {"e2e5", "e2", "e2e", "e", "e2e4q", "e7e8", "a7a8k", "0000", "e1g1", "e1c1", "E2E4",
                            "e2-e4", "e2e4 e2e4", "e2e4 e7e5 e1e2 e8e7 e2e1 e7e8", "e2e4 d7d5 e4d5 d8d5 e1e2 d5e4 e2e3",
                            "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 e1g1", "a2a4 b7b5 a4b5 a7a5 b5a6 a8a6",
                            "e2e4 ??? e7e5", "i2i4", "a0a1", "a9a1", "h8h9", "e2e4\xff", "\xff\xfe\xfd\xfc"}) {
    batch.push_back(line(std::string("position startpos moves ") + moves));
    batch.push_back(answered("go depth 1"));
    answers.push_back(uci_test::legal_move_texts("startpos", legal_prefix("startpos", moves)));
  }
  const std::string kiwipete = std::string(KIWIPETE) + " w KQkq -";
  batch.push_back(line("position fen " + kiwipete + " 0 1 moves e1g1 e8g8 e1c1 a1a8"));
  batch.push_back(answered("go depth 1"));
  answers.push_back(uci_test::legal_move_texts(kiwipete, legal_prefix(kiwipete, "e1g1 e8g8 e1c1 a1a8")));
  const std::string promotion = "1n6/P7/8/8/8/8/8/k6K w - -";
  for (const char* moves : {"a7b8 a7b8x a7b8qq a7a8k", "a7b8n a1b2"}) {
    batch.push_back(line("position fen " + promotion + " moves " + moves));
    batch.push_back(answered("go depth 1"));
    answers.push_back(uci_test::legal_move_texts(promotion, legal_prefix(promotion, moves)));
  }
  ASSERT_TRUE(run(batch, "illegal moves", answers));
  for (int b = 0; b < 3; ++b) {
    Batch random;
    std::string cmd;
    for (int i = 0; i < 60; ++i) {
      cmd = "position startpos moves";
      const int n = 1 + static_cast<int>(rng_() % 8);
      for (int j = 0; j < n; ++j) {
        std::string m;
        for (int k = 0; k < 4 + static_cast<int>(rng_() % 2); ++k)
          m.push_back(k % 2 == 0 ? static_cast<char>('a' + rng_() % 9) : static_cast<char>('0' + rng_() % 10));
        cmd += " " + m;
      }
      random.push_back(line(cmd));
    }
    random.push_back(line("go depth 2"));
    const std::string last_moves = cmd.substr(std::string("position startpos moves").size());
    ASSERT_TRUE(run(random, "random move tokens", {uci_test::legal_move_texts("startpos", legal_prefix("startpos", last_moves))}));
  }
}

TEST_P(Robust, GoWithEveryKeywordAndNone) {
  const std::vector<std::string> keywords = {"infinite", "ponder", "depth", "wtime", "btime", "winc",
                                             "binc", "movestogo", "movetime", "nodes", "mate", "searchmoves"};
  Batch batch;
  batch.push_back(line("go"));
  batch.push_back(line("go   "));
  // Each keyword alone, as the last token: no value follows.
  for (const auto& k : keywords) {
    batch.push_back(line("go " + k));
    batch.push_back(line("stop"));
  }
  ASSERT_TRUE(run(batch, "keywords without values"));
  // Every keyword with a value, in random order, with values that read as keywords.
  for (int b = 0; b < 4; ++b) {
    Batch mixed;
    for (int i = 0; i < 20; ++i) {
      std::string cmd = "go depth " + std::to_string(rng_() % 3);
      const int n = static_cast<int>(rng_() % 8);
      for (int j = 0; j < n; ++j) {
        const std::string& k = keywords[rng_() % keywords.size()];
        if (k == "infinite" || k == "ponder") continue;  // these would wait for stop
        cmd += " " + k;
        if (rng_() % 4 != 0) cmd += " " + (rng_() % 3 == 0 ? keywords[rng_() % keywords.size()] : std::to_string(static_cast<int>(rng_() % 200) - 20));
      }
      if (cmd.find(" depth", 8) != std::string::npos) cmd += " depth 2";  // a depth from the list wins
      mixed.push_back(line(cmd));
    }
    ASSERT_TRUE(run(mixed, "go keywords"));
  }
}

TEST_P(Robust, StopAndPonderhitAtEveryMoment) {
  const std::vector<Batch> batches = {
      {line("stop"), line("ponderhit"), line("stop"), line("stop")},                     // before any go
      {line("go infinite", 30), line("stop"), line("stop"), line("ponderhit")},          // during, then after
      {line("go ponder", 30), line("ponderhit", 30), line("stop")},
      {line("go ponder wtime 500 btime 500", 20), line("ponderhit", 700), line("stop")},  // clock after ponderhit
      {line("go depth 2", 10), line("stop"), line("ponderhit")},                          // after a search ended
      {line("go infinite depth 1", 100), line("ponderhit")},                              // withheld, then ponderhit
      {line("go ponder depth 1", 100), line("position startpos moves e2e4"), line("ponderhit")},
      {line("go infinite"), line("stop"), line("go infinite"), line("stop")},             // in one read
      {line("go infinite"), line("isready"), line("position startpos moves e2e4"), line("go depth 1"), line("stop")},
      {line("go movetime 200"), line("ponderhit"), line("stop", 300), line("stop")},
      {line("position fen 7k/6Q1/6K1/8/8/8/8/8 b - -"), line("go infinite", 50), line("stop"),  // mated
       line("go ponder", 50), line("ponderhit")},
  };
  for (const Batch& batch : batches) ASSERT_TRUE(run(batch, "stop and ponderhit"));
  // Random interleavings with short pauses.
  const char* const words[] = {"stop", "ponderhit", "go infinite", "go ponder", "go depth 1", "uci",
                               "go movetime 20", "position startpos moves e2e4", "go ponder wtime 100"};
  for (int b = 0; b < 4; ++b) {
    Batch batch;
    for (int i = 0; i < 30; ++i) batch.push_back(line(words[rng_() % 9], static_cast<int>(rng_() % 4)));
    ASSERT_TRUE(run(batch, "stop and ponderhit interleaved"));
  }
}

TEST_P(Robust, CommandFilesOfEveryKind) {
  char dir_template[] = "/tmp/quenfel_robust_XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  uci_test::TempFile empty("");
  uci_test::TempFile commands("uci\nposition startpos moves e2e4\ngo depth 1\nquit\nuci\n");
  std::string bytes = robust::random_bytes(rng_, 4096);
  uci_test::TempFile binary(bytes);
  uci_test::TempFile self("");
  uci_test::TempFile other("");
  {
    std::ofstream(self.path()) << "uci\nfile " << self.path() << "\ngo depth 1\n";
    std::ofstream(other.path()) << "file " << self.path() << "\nfile " << other.path() << "\nposition startpos moves d2d4\n";
  }
  uci_test::TempFile ends_infinite("position startpos\ngo depth 1\ngo infinite\n");
  uci_test::TempFile long_line(std::string(3 << 20, 'z') + "\nuci\n" + std::string(1 << 20, ' '));
  Batch batch;
  for (const std::string& p : {std::string("/nonexistent/quenfel/file"), std::string(""), empty.path(), commands.path(),
                               binary.path(), dir, std::string("/"), self.path(), other.path(), long_line.path(),
                               std::string("/dev/null"), dir + "/missing", empty.path() + "/x"})
    batch.push_back(line("file " + p));
  batch.push_back(line("file"));
  batch.push_back(line("file " + commands.path() + " " + commands.path()));
  batch.push_back(line("file " + ends_infinite.path()));
  ASSERT_TRUE(run(batch, "command files"));
  ::rmdir(dir.c_str());
}

TEST_P(Robust, EverythingMixed) {
  const std::vector<std::string> sources = {
      "uci", "setoption name MultiPV value 3", "setoption name Threads value 2",
      "setoption name Hash value 16", "position startpos moves e2e4 e7e5 g1f3 b8c6",
      std::string("position fen ") + KIWIPETE + " w KQkq - 0 1 moves e1g1",
      "position fen 8/P7/8/8/8/8/8/k6K w - - moves a7a8q", "go depth 2", "go wtime 200 btime 200 winc 5 binc 5",
      "go movetime 30", "go infinite", "go ponder wtime 100 btime 100", "stop", "ponderhit", "file /nonexistent"};
  for (int b = 0; b < 6; ++b) {
    Batch batch;
    for (int i = 0; i < 200; ++i) {
      const std::string& s = sources[rng_() % sources.size()];
      switch (rng_() % 3) {
        case 0: batch.push_back(line(s)); break;
        case 1: batch.push_back(line(robust::mutate(rng_, s))); break;
        default: batch.push_back(line(robust::random_line(rng_, 30))); break;
      }
    }
    ASSERT_TRUE(run(batch, "mixed"));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Robust, ::testing::Values("quenfel32", "quenfel64"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace robust_robust_test
