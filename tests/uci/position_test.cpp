// The position command seen from outside: which position the engine ends up searching is
// read from the move it plays, checked against the legal moves of the expected position.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"

namespace uci_position_test {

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
}

// A position command that cannot be read is named in one line, and the position stays.
TEST(Position, IgnoredCommandsKeepThePreviousPosition) {
  struct Case { const char* command; const char* note; };
  const Case cases[] = {
      {"position", "it needs startpos or fen"},
      {"position fen4k3 w - -", "fen4k3 is neither startpos nor fen"},
      {"position Startpos", "Startpos is neither startpos nor fen"},
      {"position moves e7e5", "moves is neither startpos nor fen"},
      {"position startpos e2e4", "the word moves must come before e2e4"},          // no "moves"
      {"position startpos e2e4 moves e7e5", "the word moves must come before e2e4"},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 e2e3", "the word moves must come before e2e3"},
  };
  for (const char* program : {"quenfel32", "quenfel64"}) {
    EngineProcess e("", program);
    for (const Case& c : cases) {
      Answer a = play(e, std::string(BLACK_TO_MOVE) + "\n" + c.command);
      Lines said;
      for (const auto& l : a.before)
        if (l.rfind("info string ", 0) == 0) said.push_back(l);
      EXPECT_EQ(said, Lines{std::string("info string position ignored: ") + c.note}) << program << " " << c.command;
      EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << program << " " << c.command << " played "
                                                                          << a.move;
    }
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

// The FEN fields through the pipes of both programs.
class FenFields : public ::testing::TestWithParam<const char*> {
 protected:
  EngineProcess e{"", GetParam()};
};

// Lines of one kind among those before bestmove.
int lines_with(const Lines& lines, const std::string& text) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind("info string ", 0) == 0 && l.find(text) != std::string::npos;
  return n;
}

TEST_P(FenFields, SideOtherThanWOrBRejectsTheFen) {
  for (const char* side : {"x", "W", "B", "white", "bw", "-"}) {
    for (const char* before : {"position startpos", BLACK_TO_MOVE}) {
      e.send(before);
      const bool white = std::string(before) == "position startpos";
      Answer a = play(e, std::string("position fen 4k3/8/8/8/8/8/4P3/4K3 ") + side + " - -");
      EXPECT_EQ(info_strings(a.before), 1) << side;
      EXPECT_EQ(lines_with(a.before, "fen rejected"), 1) << side;
      EXPECT_EQ(legal_move_texts("startpos", white ? std::vector<std::string>{} : AFTER_E4).count(a.move), 1u)
          << side << " after " << before << " played " << a.move;
    }
  }
}

TEST_P(FenFields, PlacementWithADigitOutsideOneToEightIsRejected) {
  for (const char* placement : {"4k3/08/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K30", "4k3/8/8/8/8/8/8/04K3",
                                "4k39/8/8/8/8/8/8/4K3"}) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + placement + " w - -");
    EXPECT_EQ(lines_with(a.before, "fen rejected"), 1) << placement;
    EXPECT_EQ(info_strings(a.before), 1) << placement;
    EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << placement << " played " << a.move;
  }
}

// Every fault of a FEN has one text, the same from both programs: the line that rejects a
// FEN names the first fault in the order placement, side, kings, pawns on the back ranks,
// material, check (a rejected FEN leaves the previous position); the lines that correct one
// name each field or right dropped.
TEST_P(FenFields, EachFaultHasOneText) {
  const std::string REJECTED = "info string fen rejected: ";
  const std::string CORRECTED = "info string fen corrected: ";
  const std::string PLACEMENT =
      REJECTED + "the placement is not eight ranks of eight squares, or has more than 16 pieces of a kind";
  const std::string WHITE_KINGS = REJECTED + "White must have exactly one king";
  struct Case {
    const char* fen;
    std::vector<std::string> lines;  // the info strings, in order
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3/8 w - -", {PLACEMENT}},
      {"4k3/8/8/8/8/8/8/4K3 w - - moves", {}},
      {"4k3/8/8/8/8/8/8/4K2 x - -", {PLACEMENT}},                // before the side
      {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - -", {PLACEMENT}},   // seventeen of a kind, before the material
      {"4k3/8/8/8/8/8/8/4K3 white - -", {REJECTED + "the side to move is neither w nor b"}},
      {"4k3/8/8/8/8/8/8/P7 w - -", {WHITE_KINGS}},                // before the pawn on the first rank
      {"8/8/8/8/8/8/8/8 w - -", {WHITE_KINGS}},
      {"4k3/8/8/8/8/8/8/3KK3 w - -", {WHITE_KINGS}},
      {"P7/8/8/8/8/8/8/4K3 w - -", {REJECTED + "Black must have exactly one king"}},
      {"4k3/8/8/8/8/8/8/p3K3 b - -", {REJECTED + "pawn on the first or last rank"}},
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - -", {REJECTED + "White has more pieces than a game can reach"}},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - -", {REJECTED + "Black has more pieces than a game can reach"}},
      {"4k3/4R3/8/8/8/8/8/4K3 w - -", {REJECTED + "the side not to move is in check"}},
      {"4k3/8/8/8/8/8/8/4K3 w -",
       {REJECTED + "a FEN needs at least four fields: placement, side to move, castling, en passant"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkx -",
       {CORRECTED + "castling field dropped: it holds other characters than K, Q, k, q or -"}},
      {"4k3/8/8/8/8/8/8/4K3 w - e33", {CORRECTED + "en-passant field dropped: it is neither - nor a square"}},
      {"4k3/8/8/8/8/8/8/4K3 w Kz z9",
       {CORRECTED + "castling field dropped: it holds other characters than K, Q, k, q or -",
        CORRECTED + "en-passant field dropped: it is neither - nor a square"}},
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq -",
       {CORRECTED + "castling right Q dropped: king or rook not on its home square",
        CORRECTED + "castling right k dropped: king or rook not on its home square"}},
      {"4k3/8/8/8/8/8/4P3/4K3 w - e3", {CORRECTED + "en-passant square dropped: no pawn can be taken there"}},
      {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6",
       {CORRECTED + "en-passant square dropped: the double step that would have made it was not possible"}},
      {"4k3/8/8/8/8/8/8/R3K3 w Kq e6",
       {CORRECTED + "castling right K dropped: king or rook not on its home square",
        CORRECTED + "castling right q dropped: king or rook not on its home square",
        CORRECTED + "en-passant square dropped: no pawn can be taken there"}},
  };
  for (const Case& c : cases) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + c.fen);
    Lines said;
    for (const auto& l : a.before)
      if (l.rfind("info string ", 0) == 0) said.push_back(l);
    EXPECT_EQ(said, c.lines) << c.fen;
    if (!c.lines.empty() && c.lines[0].rfind(REJECTED, 0) == 0) {
      EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << c.fen << " played " << a.move;
    }
  }
}

// A FEN is at least its placement, side, castling and en-passant fields (the tokens up to
// "moves"): with fewer it is rejected with one line and the previous position stays.
TEST_P(FenFields, FewerThanFourFieldsRejectTheFen) {
  for (const char* fen : {"8/8/8/4k3/8/8/4P3/4K3 w", "4k3/8/8/8/8/8/4P3/4K3 w - ", "4k3/8/8/8/8/8/4P3/4K3",
                          "", "4k3/8/8/8/8/8/4P3/4K3 w - moves e2e3", "moves e2e4"}) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + fen);
    EXPECT_EQ(info_strings(a.before), 1) << fen;
    EXPECT_EQ(lines_with(a.before, "fen rejected: a FEN needs at least four fields"), 1) << fen;
    EXPECT_EQ(legal_move_texts("startpos", AFTER_E4).count(a.move), 1u) << fen << " played " << a.move;
  }
}

// A castling right the board contradicts is dropped with a line that names it as the field
// wrote it: a Shredder-FEN file letter, an X-FEN letter, or K, Q, k, q in standard chess.
TEST_P(FenFields, DroppedCastlingRightIsNamedAsWritten) {
  struct Case {
    bool chess960;
    const char* fen;
    std::vector<std::string> named;  // the rights dropped, in order
  };
  const Case cases[] = {
      {true, "4k3/8/8/8/8/8/R7/4K2R w HA - 0 1", {"A"}},          // the a-rook is on a2
      {true, "4k3/8/8/8/8/8/R7/4K2R w KQ - 0 1", {"Q"}},
      {true, "r3k3/8/8/8/8/8/8/4K3 b ha - 0 1", {"h"}},            // no rook on the h-side
      {true, "4k3/8/8/8/8/8/8/R3K3 w C - 0 1", {"C"}},             // no rook on c1
      {true, "r3k3/8/8/8/8/8/8/4K3 b d - 0 1", {"d"}},             // no rook on d8
      {false, "4k3/8/8/8/8/8/R7/4K2R w KQkq - 0 1", {"Q", "k", "q"}},
      // A king in the corner: only the letter written is named, not the other wing's.
      {true, "4k3/8/8/8/8/8/8/KR6 w H - 0 1", {"H"}},
      {true, "4k3/8/8/8/8/8/8/6RK w B - 0 1", {"B"}},
      {true, "kr6/8/8/8/8/8/8/4K3 b h - 0 1", {"h"}},
  };
  for (const Case& c : cases) {
    e.send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
    Answer a = play(e, std::string("position fen ") + c.fen);
    Lines dropped;
    for (const auto& l : a.before)
      if (l.rfind("info string fen corrected: castling right ", 0) == 0) dropped.push_back(l.substr(42, l.find(' ', 42) - 42));
    EXPECT_EQ(dropped, c.named) << c.fen;
    EXPECT_EQ(info_strings(a.before), static_cast<int>(c.named.size())) << c.fen;
  }
}

// Chess960 with the king on a1 or h1 (a8, h8) and a right to the one wing it has: kept, with
// no note, by the file letter or by K, Q, k, q alike. Stockfish's go perft 3 counts; the
// corner on the king's other side names nothing.
TEST_P(FenFields, Chess960RightsOfAKingInTheCornerAreKept) {
  struct Case { const char* fen; long long nodes; };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/KR6 w B - 0 1", 1113},   {"4k3/8/8/8/8/8/8/KR6 w K - 0 1", 1113},
      {"4k3/8/8/8/8/8/8/6RK w G - 0 1", 1110},   {"4k3/8/8/8/8/8/8/6RK w Q - 0 1", 1110},
      {"kr6/8/8/8/8/8/8/4K3 b b - 0 1", 1113},   {"6rk/8/8/8/8/8/8/4K3 b q - 0 1", 1110},
      {"kr5r/8/8/8/8/8/8/KR5R w Bb - 0 1", 12633},
  };
  e.send("setoption name UCI_Chess960 value true");
  for (const Case& c : cases) {
    e.send(std::string("position fen ") + c.fen);
    e.send("go perft 3");
    const Lines lines = e.read_until("Nodes searched", 20000);
    ASSERT_FALSE(lines.empty()) << c.fen;
    EXPECT_EQ(lines.back(), "Nodes searched: " + std::to_string(c.nodes)) << c.fen;
    EXPECT_EQ(info_strings(lines), 0) << c.fen;
  }
}

// An unreadable castling or en-passant field counts as "-": the FEN is kept, one line says
// so, and the castling or en-passant capture the field would have allowed is illegal.
TEST_P(FenFields, UnreadableCastlingAndEnPassantFieldsAreDropped) {
  const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R";
  const char* const EP = "4k3/8/8/3pP3/8/8/8/4K3";
  struct Case {
    std::string fen, moves;
    const char* dropped;  // the field named, or nullptr
    std::string kept;     // the position searched
    std::vector<std::string> applied;
  };
  const Case cases[] = {
      {std::string(CASTLING) + " w KQkq -", "e1g1", nullptr, std::string(CASTLING) + " w KQkq -", {"e1g1"}},
      {std::string(CASTLING) + " w KQkx -", "e1g1", "castling field dropped", std::string(CASTLING) + " w - -", {}},
      {std::string(CASTLING) + " w AHah -", "e1c1", "castling field dropped", std::string(CASTLING) + " w - -", {}},
      {std::string(CASTLING) + " b KQk1 -", "e8g8", "castling field dropped", std::string(CASTLING) + " b - -", {}},
      {std::string(EP) + " w - d6", "e5d6", nullptr, std::string(EP) + " w - d6", {"e5d6"}},
      {std::string(EP) + " w - D6", "e5d6", "en-passant field dropped", std::string(EP) + " w - -", {}},
      {std::string(EP) + " w - d6x", "e5d6", "en-passant field dropped", std::string(EP) + " w - -", {}},
      {std::string(EP) + " w - 6d", "e5d6", "en-passant field dropped", std::string(EP) + " w - -", {}},
      {std::string(EP) + " w - d66", "e5d6", "en-passant field dropped", std::string(EP) + " w - -", {}},
  };
  for (const Case& c : cases) {
    Answer a = play(e, std::string(BLACK_TO_MOVE) + "\nposition fen " + c.fen + " moves " + c.moves);
    const int illegal = c.applied.empty() ? 1 : 0;
    EXPECT_EQ(lines_with(a.before, "illegal move " + c.moves + ","), illegal) << c.fen;
    if (c.dropped) {
      EXPECT_EQ(lines_with(a.before, c.dropped), 1) << c.fen;
    }
    EXPECT_EQ(info_strings(a.before), (c.dropped ? 1 : 0) + illegal) << c.fen;
    EXPECT_EQ(legal_move_texts(c.kept, c.applied).count(a.move), 1u) << c.fen << " played " << a.move;
  }
}

// The half-move clock is the fifty-move counter: with 99 (or more) every move but a capture
// or a pawn move draws, so a rook up scores 0.
TEST_P(FenFields, HalfMoveClockIsTheFiftyMoveCounter) {
  const std::string ROOK_UP = "position fen 4k3/8/8/8/8/8/8/4K2R w K -";
  struct Case { std::string command; bool drawn; };
  const Case cases[] = {
      {ROOK_UP + " 99 80", true},
      {ROOK_UP + " 99", true},
      {ROOK_UP + " 150 80", true},   // a large clock is kept
      {ROOK_UP + " 98 80 moves h1h2", true},
      {ROOK_UP + " 99 80 moves e1g1", true},
      {ROOK_UP + " 0 80", false},
      {ROOK_UP, false},
      {ROOK_UP + " 99x 80", false},  // not a number: 0
      {ROOK_UP + " -99 80", false},
      {ROOK_UP + " 60 80 moves e1d1 e8d8 d1e1 d8e8", false},
  };
  for (const Case& c : cases) {
    e.send(c.command);
    e.send("go depth 8");
    bool complete = false;
    const Lines lines = e.read_until("bestmove", 30000, &complete);
    ASSERT_TRUE(complete) << c.command;
    EXPECT_EQ(info_strings(lines), 0) << c.command;
    std::string score;
    for (const auto& l : lines) {
      const std::size_t at = l.find(" score cp ");
      if (l.find(" pv ") != std::string::npos && at != std::string::npos) score = l.substr(at + 10, l.find(' ', at + 10) - at - 10);
    }
    ASSERT_FALSE(score.empty()) << c.command;
    if (c.drawn) {
      EXPECT_EQ(score, "0") << c.command;
    } else {
      EXPECT_GT(std::stoi(score), 300) << c.command;
    }
  }
}

// A promotion letter, in either case, makes only a promotion; on any other move it makes the
// text an illegal move.
TEST_P(FenFields, PromotionLettersInEitherCaseOnlyOnPromotions) {
  struct Case { const char* command; std::string fen; std::vector<std::string> applied; const char* named; };
  const Case cases[] = {
      {"position fen 8/P7/8/8/8/8/8/k3K3 w - - 0 1 moves a7a8Q", "8/P7/8/8/8/8/8/k3K3 w - -", {"a7a8q"}, nullptr},
      {"position fen 8/P7/8/8/8/8/8/k3K3 w - - 0 1 moves a7a8N", "8/P7/8/8/8/8/8/k3K3 w - -", {"a7a8n"}, nullptr},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8R e8d7 a8a1", "4k3/P7/8/8/8/8/8/4K3 w - -",
       {"a7a8r", "e8d7", "a8a1"}, nullptr},
      {"position startpos moves e2e4Q", "startpos", {}, "e2e4Q"},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8K", "4k3/P7/8/8/8/8/8/4K3 w - -", {}, "a7a8K"},
      {"position startpos moves e2e4q", "startpos", {}, "e2e4q"},
      {"position startpos moves e2e4 e7e5 g1f3n b8c6", "startpos", {"e2e4", "e7e5"}, "g1f3n"},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves e1d1q", "4k3/P7/8/8/8/8/8/4K3 w - -", {}, "e1d1q"},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8", "4k3/P7/8/8/8/8/8/4K3 w - -", {}, "a7a8"},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8q e8d7", "4k3/P7/8/8/8/8/8/4K3 w - -", {"a7a8q", "e8d7"}, nullptr},
  };
  for (const Case& c : cases) {
    Answer a = play(e, c.command);
    EXPECT_EQ(info_strings(a.before), c.named ? 1 : 0) << c.command;
    if (c.named) {
      EXPECT_EQ(lines_with(a.before, std::string("illegal move ") + c.named + ","), 1) << c.command;
    }
    EXPECT_EQ(legal_move_texts(c.fen, c.applied).count(a.move), 1u) << c.command << " played " << a.move;
  }
}

// UCI_Chess960 from the position command to the best move: the castling field by rook file,
// castling in the move list as the king taking its own rook (or as its king move), and a
// castling searched alone (searchmoves) and answered as the king taking its own rook.
TEST_P(FenFields, Chess960CastlingFromFenToBestMove) {
  const std::string fen = "4k3/8/8/8/8/8/8/RK5R w HA - 0 1";
  struct Case {
    bool chess960;
    std::string command;
    const char* go;
    const char* best;  // nullptr: anything but the listed move
  };
  const Case cases[] = {
      {true, "position fen " + fen, "go depth 3 searchmoves b1a1", "b1a1"},
      {true, "position fen " + fen, "go depth 3 searchmoves b1h1", "b1h1"},
      {true, "position fen " + fen + " moves b1h1 e8d8", "go depth 3 searchmoves f1f8", "f1f8"},  // rook on f1
      {true, "position fen " + fen + " moves b1g1 e8d8", "go depth 3 searchmoves f1f8", "f1f8"},
      {true, "position fen " + fen + " moves b1a1 e8e7", "go depth 3 searchmoves d1d8", "d1d8"},  // rook on d1
      // Off, the field names no right and b1a1 is no move.
      {false, "position fen " + fen, "go depth 3 searchmoves b1a1", nullptr},
  };
  for (const Case& c : cases) {
    e.send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
    e.send(c.command);
    e.send(c.go);
    bool complete = false;
    const Lines lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete) << c.command;
    std::istringstream in(lines.back());
    std::string word, best;
    in >> word >> best;
    if (c.best) {
      EXPECT_EQ(best, c.best) << c.command << " " << c.go;
      EXPECT_EQ(info_strings(lines), 0) << c.command << " " << c.go;
    } else {
      EXPECT_NE(best, "b1a1") << c.command << " " << c.go;
      EXPECT_EQ(lines_with(lines, "searchmoves: b1a1"), 1) << c.command << " " << c.go;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FenFields, ::testing::Values("quenfel32", "quenfel64"));

}  // namespace uci_position_test
