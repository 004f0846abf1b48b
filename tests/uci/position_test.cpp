// The position command seen from outside: which position the engine ends up searching is
// read from the move it plays, checked against the legal moves of the expected position.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"

namespace {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;

struct Answer {
  Lines before;      // what the position command and the search printed before bestmove
  std::string move;  // the best move
};

Answer play(EngineProcess& e, const std::string& position_command) {
  e.send(position_command);
  e.send("go depth 1");
  bool complete = false;
  Answer a;
  a.before = e.read_until("bestmove", 20000, &complete);
  if (!complete || a.before.empty()) {
    a.move = "<no bestmove>";
    return a;
  }
  std::istringstream in(a.before.back());
  std::string word;
  in >> word >> a.move;
  a.before.pop_back();
  return a;
}

int info_strings(const Lines& lines) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind("info string ", 0) == 0;
  return n;
}

const char* const BLACK_TO_MOVE = "position startpos moves e2e4";
const std::vector<std::string> AFTER_E4 = {"e2e4"};

TEST(Position, StartposAndMovesEdgeCases) {
  struct Case {
    const char* command;
    std::string fen;
    std::vector<std::string> moves;
    bool white;  // White to move afterwards
  };
  const Case cases[] = {
      {"position startpos", "startpos", {}, true},
      {"position startpos moves", "startpos", {}, true},  // nothing after moves
      {"position startpos e2e4", "startpos", {}, true},   // no "moves": nothing applied
      {"position startpos moves e2e4 e7e5 g1f3", "startpos", {"e2e4", "e7e5", "g1f3"}, false},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - -", "4k3/8/8/8/8/8/4P3/4K3 w - -", {}, true},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4",
       "startpos", {"e2e4"}, false},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - moves e2e4 c7c5",
       "startpos", {"e2e4", "c7c5"}, true},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1 moves", "4k3/8/8/8/8/8/4P3/4K3 b - -", {}, false},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1", "startpos",
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1"}, false},  // castling as a king move
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8n", "4k3/P7/8/8/8/8/8/4K3 w - -", {"a7a8n"}, false},
  };
  EngineProcess e;
  for (const Case& c : cases) {
    // Start each case from a position with the other side to move, so that a command that
    // changed nothing shows.
    e.send(c.white ? BLACK_TO_MOVE : "position startpos");
    Answer a = play(e, c.command);
    EXPECT_EQ(info_strings(a.before), 0) << c.command;
    EXPECT_EQ(legal_move_texts(c.fen, c.moves).count(a.move), 1u) << c.command << " played " << a.move;
  }
  // A side field that is neither w nor b keeps the side to move of the position before.
  e.send(BLACK_TO_MOVE);
  Answer a = play(e, "position fen 4k3/8/8/8/8/8/4P3/4K3 x - -");
  EXPECT_EQ(legal_move_texts("4k3/8/8/8/8/8/4P3/4K3 b - -", {}).count(a.move), 1u) << a.move;
  e.send("position startpos");
  a = play(e, "position fen 4k3/8/8/8/8/8/4P3/4K3 x - -");
  EXPECT_EQ(legal_move_texts("4k3/8/8/8/8/8/4P3/4K3 w - -", {}).count(a.move), 1u) << a.move;
}

TEST(Position, IgnoredCommandsKeepThePreviousPosition) {
  EngineProcess e;
  for (const char* command : {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - ",  // five tokens
                              "position fen", "position", "position fen4k3 w - -", "position Startpos",
                              "position moves e7e5"}) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\n" + command);
    EXPECT_EQ(info_strings(a.before), 0) << command;
    EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << command << " played " << a.move;
  }
}

TEST(Position, UnsoundFenIsRejectedWithOneInfoString) {
  EngineProcess e;
  for (const char* fen : {
           "8/8/8/8/8/8/8/8 w - -",                       // no kings
           "4k3/8/8/8/8/8/8/4KK2 w - -",                  // two white kings
           "4k3/8/8/8/8/8/8/8/4K3 w - -",                 // nine ranks
           "4k3/8/8/8/8/8/8/4K2 w - -",                   // a rank of seven squares
           "4k3/8/8/8/8/8/8/4K3P w - -",                  // a rank of nine squares
           "4k3/8/8/8/8/8/8/P3K3 w - -",                  // pawn on the first rank
           "p3k3/8/8/8/8/8/8/4K3 b - -",                  // pawn on the last rank
           "4k3/4R3/8/8/8/8/8/4K3 w - -",                 // the side not to move is in check
           "4k3/8/8/8/QQQQQQQQ/QQQQQQQQ/PPPPPPPP/4K3 b - -",  // material no game reaches
       }) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + fen);
    EXPECT_EQ(info_strings(a.before), 1) << fen;
    EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << fen << " played " << a.move;
  }
}

TEST(Position, ImpossibleRightsAreDroppedAndTheFenKept) {
  EngineProcess e;
  struct Case { const char* fen; const char* kept; };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w KQkq -", "4k3/8/8/8/8/8/8/4K3 w - -"},       // no rooks to castle with
      {"4k3/8/8/8/8/8/4P3/4K3 w - e3", "4k3/8/8/8/8/8/4P3/4K3 w - -"},     // wrong rank for White
      {"4k3/8/8/3pP3/8/8/8/4K3 w - c6", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},   // no pawn in front of c6
  };
  for (const Case& c : cases) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + c.fen);
    EXPECT_GE(info_strings(a.before), 1) << c.fen;
    EXPECT_EQ(legal_move_texts(c.kept).count(a.move), 1u) << c.fen << " played " << a.move;
  }
  // A sound en-passant square stays and can be taken.
  Answer a = play(e, "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  EXPECT_EQ(info_strings(a.before), 0);
  EXPECT_EQ(legal_move_texts("4k3/8/8/3pP3/8/8/8/4K3 w - d6").count(a.move), 1u) << a.move;
}

TEST(Position, FirstIllegalMoveEndsTheList) {
  EngineProcess e;
  struct Case { const char* command; std::vector<std::string> applied; const char* named; };
  const Case cases[] = {
      {"position startpos moves e2e4 e2e4 e7e5", {"e2e4"}, "e2e4"},         // White's move again
      {"position startpos moves e2e4 e7e5 zz g1f3", {"e2e4", "e7e5"}, "zz"},
      {"position startpos moves e2e5", {}, "e2e5"},
      {"position startpos moves e2e4 e7e5 e1g1", {"e2e4", "e7e5"}, "e1g1"},  // castling through pieces
      {"position startpos moves e7e5", {}, "e7e5"},                          // Black's move first
  };
  for (const Case& c : cases) {
    Answer a = play(e, c.command);
    ASSERT_EQ(info_strings(a.before), 1) << c.command;
    for (const auto& l : a.before) {
      if (l.rfind("info string ", 0) == 0) {
        EXPECT_NE(l.find(c.named), std::string::npos) << l;
      }
    }
    EXPECT_EQ(legal_move_texts("startpos", c.applied).count(a.move), 1u) << c.command << " played " << a.move;
  }
}

TEST(Position, GamesLongerThanTheHistory) {
  // 2400 plies of knights going out and back; the history is trimmed as the moves come in.
  std::string command = "position startpos moves";
  for (int i = 0; i < 600; ++i) command += " g1f3 g8f6 f3g1 f6g8";
  command += " e2e4";
  EngineProcess e;
  Answer a = play(e, command);
  EXPECT_EQ(info_strings(a.before), 0);
  EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << a.move;
  // and a long game that ends in a pawn move keeps playing
  std::string longer = "position startpos moves";
  for (int i = 0; i < 300; ++i) longer += " b1c3 b8c6 c3b1 c6b8";
  longer += " e2e4 e7e5";
  for (int i = 0; i < 300; ++i) longer += " b1c3 b8c6 c3b1 c6b8";
  a = play(e, longer);
  EXPECT_EQ(info_strings(a.before), 0);
  EXPECT_EQ(legal_move_texts("startpos", {"e2e4", "e7e5"}).count(a.move), 1u) << a.move;
}

}  // namespace
