// Chess960 on both boards, case by case: the castling field in its forms, castling in the
// corners of its rules, make/unmake of every castling, and castling as move text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitboard/board.h"
#include "common/fen.h"
#include "lockstep.h"
#include "mailbox/board.h"
#include "shell/move_text.h"

namespace quenfel::diffgen {
namespace diff_chess960_test {

int file_of(const mb::Position&, int sq) { return (sq & 15) - 4; }
int file_of(const bb::Position&, int sq) { return sq & 7; }

// The rights in force, in Shredder-FEN ("HAha"), with "*" after them when the position
// castles by the Chess960 rules.
template <class Position> std::string rights(const Position& pos) {
  std::string s;
  for (int c = 0; c < 2; ++c)
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing) {
      const auto& home = pos.castleHome[c];
      if (pos.castleCounter[home.king] || pos.castleCounter[home.rook[wing]]) continue;
      s += static_cast<char>((c == 0 ? 'A' : 'a') + file_of(pos, home.rook[wing]));
    }
  if (s.empty()) s = "-";
  return pos.chess960 ? s + "*" : s;
}

// The FEN read as the engine reads one, rights the board contradicts dropped; what the
// reader and the check said, as a count of notes.
template <class Position> int take(Position& pos, const std::string& fen, bool chess960) {
  const testing::FenText f(fen);
  fen_fields::FenReport report;
  EXPECT_TRUE(read_fen(pos, f.placement.c_str(), f.side.c_str(), f.castling.c_str(), f.en_passant.c_str(), nullptr,
                       report, chess960))
      << fen;
  EXPECT_EQ(position_problem(pos), nullptr) << fen;
  const char* notes[5];
  return report.dropped_count + drop_impossible_rights(pos, notes);
}

TEST(Chess960, CastlingFieldForms) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    bool chess960;
    const char* rights;  // see rights() above
    int notes;
  } cases[] = {
      // The standard position: KQkq and HAha name the same rights, the standard ones.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, "HAha", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, "HAha", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true, "HAha", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false, "-", 1},  // no file letters without Chess960
      // Start position 0: Shredder-FEN and X-FEN.
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true, "HFhf*", 0},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", true, "HFhf*", 0},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w Kq - 0 1", true, "Hf*", 0},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", false, "-", 4},  // e1 and the corners hold no king, no rook
      // The king on b1 and g1, its rooks beside it.
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w KQkq - 0 1", true, "CAca*", 0},
      {"qnnbbrkr/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w HFhf - 0 1", true, "HFhf*", 0},
      {"qnnbbrkr/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w GHhf - 0 1", true, "Hhf*", 1},  // G: the king's file
      // Two rooks on the king's h-side: K is the outer one, a file letter names the inner one.
      {"4k3/8/8/8/8/8/8/R3K1RR w K - 0 1", true, "H", 0},  // the standard homes after all
      {"4k3/8/8/8/8/8/8/R3K1RR w GQ - 0 1", true, "GA*", 0},
      {"4k3/8/8/8/8/8/8/R3K1RR w KG - 0 1", true, "G*", 1},  // the letter over K
      {"4k3/8/8/8/8/8/8/R3K1RR w HQ - 0 1", true, "HA", 0},
      // Rights the board contradicts.
      {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", true, "A", 1},       // no rook on the h-side
      {"4k3/8/8/8/8/8/8/R2K4 w KQ - 0 1", true, "A*", 1},
      {"4k3/8/8/8/8/8/8/R2K2R1 w D - 0 1", true, "-", 1},      // d1 is the king's own file
      // Every letter that names nothing is named in a note: the king's own file, and a wing
      // named twice (the file letter is kept over K or Q, else the first of two letters).
      {"4k3/8/8/8/8/8/8/R3K2R w E - 0 1", true, "-", 1},
      {"4k3/8/8/8/8/8/8/R3K2R w Ee - 0 1", true, "-", 2},
      {"4k3/8/8/8/8/8/8/RR2K2R w AB - 0 1", true, "A", 1},
      {"4k3/8/8/8/8/8/8/RR2K2R w QA - 0 1", true, "A", 1},
      {"4k3/8/8/8/8/8/8/RR2K2R w BA - 0 1", true, "B*", 1},
      {"4k3/8/8/8/8/8/8/RR2K2R w QB - 0 1", true, "B*", 1},
      {"4k3/8/8/8/8/8/8/RR2K2R w BQ - 0 1", true, "B*", 1},
      {"4k3/8/8/8/8/8/8/R2K2R1 w C - 0 1", true, "-*", 1},     // no rook on c1
      {"4k3/8/8/8/8/8/3K4/R5R1 w GA - 0 1", true, "-*", 2},    // the king is not on its back rank
      {"1r2k1r1/8/8/8/8/8/8/4K3 w gb - 0 1", true, "gb*", 0},
      {"1r2k1r1/8/8/8/8/8/8/4K3 w GB - 0 1", true, "-*", 2},   // White's letters, White has no rooks
      {"4k3/8/8/8/8/8/8/R3K2R w KQx - 0 1", true, "-", 1},     // no such letter
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    EXPECT_EQ(take(*m, c.fen, c.chess960), c.notes) << c.fen;
    EXPECT_EQ(take(*b, c.fen, c.chess960), c.notes) << c.fen;
    EXPECT_EQ(rights(*m), c.rights) << c.fen << (c.chess960 ? " (Chess960)" : "");
    EXPECT_EQ(rights(*b), c.rights) << c.fen << (c.chess960 ? " (Chess960)" : "");
  }
}

// The castling moves of the side to move in the legal list, as Chess960 text, sorted.
template <class B> std::string castlings(typename B::Position& pos) {
  typename B::Move list[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return legal_moves<Us>(pos, list); });
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) {
    if (moving_type(list[i]) != KING || !is_special(list[i])) continue;
    char text[8];
    move_to_text(text, list[i], true);
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  std::string s;
  for (const std::string& t : texts) s += (s.empty() ? "" : " ") + t;
  return s;
}

// Where the king and rook of each castling end; make/unmake gives back every field, and the
// keys after the move equal those of a rebuild.
template <class B, int Us> void check_castlings(typename B::Position& pos, const char* fen) {
  using Position = typename B::Position;
  typename B::Move list[MAX_MOVES];
  const int n = legal_moves<Us>(pos, list);
  auto before = std::make_unique<Position>(pos);
  auto rebuilt = std::make_unique<Position>();
  for (int i = 0; i < n; ++i) {
    const typename B::Move m = list[i];
    if (moving_type(m) != KING || !is_special(m)) continue;
    char text[8];
    move_to_text(text, m, true);
    // The generators give it too, and a killer of it is valid here.
    EXPECT_TRUE(move_generated<Us>(pos, m)) << text << " in " << fen;
    EXPECT_TRUE(move_valid<Us>(pos, m)) << text << " in " << fen;
    EXPECT_TRUE(pseudo_legal_is_legal<Us>(pos, m)) << text << " in " << fen;
    const int king_to = to_sq(m), rook_from = castling_rook_from(m), rook_to = castling_rook_to(m);
    typename B::UndoRecord undo;
    make_move<Us>(pos, undo, m);
    EXPECT_EQ(pos.board[king_to], Us | KING) << text << " in " << fen;
    EXPECT_EQ(pos.board[rook_to], Us | ROOK) << text << " in " << fen;
    EXPECT_EQ(side<Us>(pos).kingSquare, king_to) << text << " in " << fen;
    if (from_sq(m) != king_to && from_sq(m) != rook_to) {
      EXPECT_EQ(pos.board[from_sq(m)], EMPTY) << text;
    }
    if (rook_from != king_to && rook_from != rook_to) {
      EXPECT_EQ(pos.board[rook_from], EMPTY) << text;
    }
    EXPECT_NE(pos.castleCounter[from_sq(m)], 0) << text << ": the king's move ends both rights";
    *rebuilt = pos;
    recompute_position(*rebuilt);
    EXPECT_EQ(rebuilt->key, pos.key) << text << " in " << fen;
    EXPECT_EQ(rebuilt->pawnKey, pos.pawnKey) << text << " in " << fen;
    EXPECT_EQ(rebuilt->materialKey, pos.materialKey) << text << " in " << fen;
    EXPECT_EQ(std::memcmp(&rebuilt->white, &pos.white, sizeof pos.white), 0) << text << " in " << fen;
    EXPECT_EQ(std::memcmp(&rebuilt->black, &pos.black, sizeof pos.black), 0) << text << " in " << fen;
    unmake_move<Us>(pos, undo, m);
    EXPECT_EQ(std::memcmp(pos.board, before->board, sizeof pos.board), 0) << text << " in " << fen;
    EXPECT_EQ(std::memcmp(pos.castleCounter, before->castleCounter, sizeof pos.castleCounter), 0) << text;
    EXPECT_EQ(pos.key, before->key) << text << " in " << fen;
    EXPECT_EQ(std::memcmp(&pos.white, &before->white, sizeof pos.white), 0) << text << " in " << fen;
    EXPECT_EQ(std::memcmp(&pos.black, &before->black, sizeof pos.black), 0) << text << " in " << fen;
  }
}

TEST(Chess960, CastlingRules) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    const char* castlings;  // the legal ones, king takes rook
  } cases[] = {
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1 b1h1"},   // the king on b1: to c1 rightwards
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1a1 g1h1"},   // the king on g1 stays, its rook goes
      {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", "c1b1"},         // the king on c1 stays
      {"4k3/8/8/8/8/8/8/3RKR2 w FD - 0 1", "e1d1 e1f1"},  // rooks beside the king stay
      {"4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", "e1g1"},        // the king ends where the rook starts
      {"4k3/8/8/8/8/8/8/2KR4 w D - 0 1", "c1d1"},         // the rook ends ... on f1, from d1
      {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", "b1c1"},        // c1, the king's target, holds the other rook
      {"4k3/8/8/8/8/8/8/RK3B1R w HA - 0 1", "b1a1"},      // a piece between the rook and f1
      {"4k3/8/8/8/8/8/8/RKN4R w HA - 0 1", ""},           // c1: on the king's way to both sides
      {"4k3/8/8/8/8/8/8/R1N1K2R w HA - 0 1", "e1h1"},     // c1 taken: no long castling
      {"4k3/8/8/8/8/8/8/RN2K2R w HA - 0 1", "e1h1"},      // the rook passes b1
      {"4k3/8/8/8/8/8/5r2/RK5R w HA - 0 1", "b1a1"},      // f1 attacked, passed by the king
      {"4k3/8/8/8/8/8/7r/RK5R w HA - 0 1", "b1a1 b1h1"},  // the rook may stand attacked
      {"4k3/8/8/8/8/8/1r6/RK5R w HA - 0 1", ""},          // in check
      {"4k3/8/8/8/8/8/8/qR2K3 w B - 0 1", ""},            // the b1 rook shields c1 from a1
      {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", ""},
      {"4k3/8/8/8/8/8/8/bR2K3 w B - 0 1", "e1b1"},        // a bishop on a1 does not reach c1
      {"4k3/8/8/8/8/8/8/QR2K3 w B - 0 1", "e1b1"},        // nor does one's own queen
      {"rk5r/8/8/8/8/8/8/4K3 b ha - 0 1", "b8a8 b8h8"},
      {"Qr2k3/8/8/8/8/8/8/4K3 b b - 0 1", ""},            // the b8 rook shields c8 from a8
      {"1r1k2r1/8/8/8/8/8/8/4K3 b gb - 0 1", "d8b8 d8g8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1 e1h1"},  // standard castling by its own rules
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    take(*m, c.fen, true);
    take(*b, c.fen, true);
    EXPECT_EQ(castlings<MailboxBoard>(*m), c.castlings) << c.fen;
    EXPECT_EQ(castlings<BitboardBoard>(*b), c.castlings) << c.fen;
    if (m->sideToMove == WHITE) {
      check_castlings<MailboxBoard, WHITE>(*m, c.fen);
      check_castlings<BitboardBoard, WHITE>(*b, c.fen);
    } else {
      check_castlings<MailboxBoard, BLACK>(*m, c.fen);
      check_castlings<BitboardBoard, BLACK>(*b, c.fen);
    }
  }
}

// Move text both ways: each text read with the option as given names the move written
// "= TEXT" (in Chess960 text), or none ("").
TEST(Chess960, CastlingAsMoveText) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    bool chess960;
    const char* text;
    const char* move;  // the move found, written in Chess960 text with a trailing '+' for castling
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", "e1h1+"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1c1", "e1a1+"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1h1", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1h1", "e1h1+"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1g1", "e1h1+"},  // the king's move is taken too
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1a1", "e1a1+"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, "e8c8", "e8a8+"},
      // f1g1 is the king's step; the castling is f1h1.
      {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", true, "f1g1", "f1g1"},
      {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", true, "f1h1", "f1h1+"},
      // b1c1 takes the rook on c1 (short castling, as b1g1 is); long castling is not legal.
      {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", true, "b1c1", "b1c1+"},
      {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", true, "b1a1", ""},
      {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", true, "b1g1", "b1c1+"},
      {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", true, "b1d1", ""},
      // The king on g1 castles short by g1h1 and not by g1g1.
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", true, "g1h1", "g1h1+"},
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", true, "g1g1", ""},
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", true, "g1c1", "g1a1+"},
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    take(*m, c.fen, c.chess960);
    take(*b, c.fen, c.chess960);
    auto found = [&](auto& pos) {
      const auto move = text_to_move(pos, c.text, c.chess960);
      if (move == decltype(move){}) return std::string();
      char text[8];
      move_to_text(text, move, true);
      return std::string(text) + (moving_type(move) == KING && is_special(move) ? "+" : "");
    };
    EXPECT_EQ(found(*m), c.move) << c.text << " in " << c.fen;
    EXPECT_EQ(found(*b), c.move) << c.text << " in " << c.fen;
  }
}

}  // namespace diff_chess960_test
}  // namespace quenfel::diffgen
