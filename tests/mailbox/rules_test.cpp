// Attack, gives-check, passed-pawn, killer validation, the picker's legality test and the
// checks on positions from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/random_games.h"

using namespace quenfel;
using namespace quenfel::mailbox;
using namespace quenfel::testing;

namespace mailbox_rules_test {

// Only the first two characters are read and neither is range-checked, so the name must be a
// lower-case file and a rank digit. "e3" becomes make_square(4, 2), since file and rank both count
// from 0.
int sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// Every test loads its table rows one after another into the single Position held here, so nothing
// carries over from one row except what the test copies out itself.
class Rules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared tables have to be in place before a position is built or a move generated, so
    // this comes before the allocation.
    quenfel::testing::init_boards();
    pos_ = std::make_unique<Position>();
  }
  // Returns a reference to the one shared board, so a second call overwrites what an earlier
  // reference shows. The check is an EXPECT because the ASSERT macros need a function returning
  // void; a FEN that fails to parse is therefore reported, and the caller carries on with the
  // board as it was left.
  Position& load(const char* fen) {
    EXPECT_TRUE(set_fen(*pos_, fen)) << fen;
    return *pos_;
  }
  std::unique_ptr<Position> pos_;
};

TEST_F(Rules, AttackTest) {
  // The answer concerns the board as it stands. In the first row the black king on d1 hides e1
  // from the rook on a1, although a king stepping to e1 would still be on that rook's line. A
  // square held by a piece of the attacking side counts as attacked when another of its pieces
  // covers it, which is what protection means here.
  struct Case {
    const char* fen;
    int by;
    const char* square;
    int expected;
  } cases[] = {
      // The king blocks the line of its own checker.
      {"8/8/8/8/8/8/8/R2k3K w - - 0 1", WHITE, "e1", 0},
      {"8/8/8/8/8/8/8/R2k3K w - - 0 1", WHITE, "c1", 1},
      // Protection: a piece of the attacking side on the square, covered or not.
      {"4k3/8/8/8/8/8/3N4/3RK3 w - - 0 1", WHITE, "d2", 1},
      {"4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", WHITE, "d2", 1},  // the king covers it
      {"4k3/8/8/8/8/3N4/8/K7 w - - 0 1", WHITE, "d3", 0},
      {"4k3/8/8/8/8/3N4/8/K2R4 w - - 0 1", WHITE, "d3", 1},
      // Pawns by their attack counts, knights, sliders through a gap, kings.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE, "d3", 1},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE, "e3", 0},
      {"4k3/8/8/8/8/8/4p3/K7 w - - 0 1", BLACK, "d1", 1},
      {"4k3/8/8/8/8/8/4p3/K7 w - - 0 1", BLACK, "e1", 0},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", WHITE, "c3", 1},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", WHITE, "b3", 0},
      {"4k3/8/8/8/8/8/1P6/B3K3 w - - 0 1", WHITE, "h8", 0},
      {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", WHITE, "h8", 1},
      {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", BLACK, "h8", 1},
      {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", BLACK, "d1", 1},
      {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", BLACK, "f1", 0},
      {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", BLACK, "f7", 1},
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    // attacked_by takes the colour as a template argument, while the table holds it as a run-time
    // value; with_colour picks the instantiation. The result is compared as an int, so a hit must
    // be exactly 1 and not just non-zero.
    const int got = with_colour(c.by, [&]<int Us> { return attacked_by<Us>(pos, sq(c.square)); });
    EXPECT_EQ(got, c.expected) << c.fen << " " << c.square;
  }
}

TEST_F(Rules, GivesCheck) {
  // The harder rows are those where the checking line opens somewhere other than the moved piece's
  // target. With a rook on a5, pawns on b5 and c5 and the king on g5, b5c6 takes both pawns off
  // the rank and the rook checks. In castling the checker is the rook arriving on f1, not the king
  // on g1.
  struct Case {
    const char* fen;
    const char* move;
    int expected;
  } cases[] = {
      {"8/8/8/3k4/8/4P3/8/4K3 w - - 0 1", "e3e4", 1},         // pawn push next to the king
      {"8/8/8/3k4/8/8/4P3/4K3 w - - 0 1", "e2e4", 1},         // double push
      {"K7/8/8/7k/8/8/4P3/3B4 w - - 0 1", "e2e3", 1},         // discovered by a pawn
      {"4k3/8/4p3/8/4R3/8/8/K3Q3 w - - 0 1", "e4e5", 0},      // stays on the queen's ray
      {"4k3/8/4p3/8/4R3/8/8/K3Q3 w - - 0 1", "e4d4", 0},      // the black pawn still shields
      {"4k3/8/8/8/4N3/8/8/K3Q3 w - - 0 1", "e4c3", 1},        // discovered only
      {"4k3/8/8/8/4N3/8/8/K3Q3 w - - 0 1", "e4f6", 1},        // double check
      {"4k3/8/8/8/4N3/8/8/K3Q3 w - - 0 1", "e4d6", 1},        // knight's own check
      {"4k3/8/8/8/8/8/8/K3N3 w - - 0 1", "e1d3", 0},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},          // castling rook checks
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 0},
      {"8/8/8/7k/3pP3/8/8/K7 b - e3 0 1", "d4e3", 0},
      {"7k/8/8/K2pP3/8/8/8/8 w - d6 0 1", "e5d6", 0},
      {"8/8/8/KPp3k1/8/8/8/8 w - c6 0 1", "b5c6", 0},
      {"8/8/8/RPp3k1/8/8/8/4K3 w - c6 0 1", "b5c6", 1},       // en passant opens the rank
      {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 1},        // promotion checks along the rank
      {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 0},
      {"8/8/8/8/8/8/4p3/2K2k2 b - - 0 1", "e2e1q", 1},
      {"8/8/2k5/8/8/8/4B3/4K3 w - - 0 1", "e2a6", 0},
      {"8/8/2k5/8/8/8/4B3/4K3 w - - 0 1", "e2b5", 1},
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d2", 1},          // the king uncovers its rook
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", 0},
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    const Move m = find_move(pos, c.move);
    // Stops the whole test, since asking about a move that was never found would say nothing about
    // the row.
    ASSERT_NE(m, NO_MOVE) << c.fen << " " << c.move;
    // The move is not made first: gives_check has to predict the check from the position before
    // the move, including lines that the move opens or keeps closed.
    const int got = with_colour(pos.sideToMove, [&]<int Us> { return gives_check<Us>(pos, m); });
    EXPECT_EQ(got, c.expected) << c.fen << " " << c.move;
  }
}

// A pawn stops being passed when an enemy pawn on a neighbouring file is still ahead of it. For
// White on d4, a pawn on c7 or e5 counts and one on e3 does not. For Black on d4 the direction
// turns round: c2 counts, while f2 is two files away and does not.
TEST_F(Rules, PassedPawns) {
  struct Case {
    const char* fen;
    int colour;
    const char* square;
    int expected;
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", WHITE, "a7", 1},
      {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", WHITE, "d4", 1},
      {"4k3/2p5/8/8/3P4/8/8/4K3 w - - 0 1", WHITE, "d4", 0},  // a file aside, on the 7th
      {"4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1", WHITE, "d4", 0},
      {"4k3/8/8/8/3P4/4p3/8/4K3 w - - 0 1", WHITE, "d4", 1},  // behind does not matter
      {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", WHITE, "d4", 1},
      {"4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", BLACK, "d4", 1},
      {"4k3/8/8/8/3p4/8/2P5/4K3 b - - 0 1", BLACK, "d4", 0},
      {"4k3/8/8/8/3p4/8/5P2/4K3 b - - 0 1", BLACK, "d4", 1},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", BLACK, "a2", 1},
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    // Kept in a variable because the same square is used twice, once bare and once packed into a
    // move word.
    const int s = sq(c.square);
    EXPECT_EQ(with_colour(c.colour, [&]<int Us> { return pawn_passed<Us>(pos, s); }), c.expected)
        << c.fen << " " << c.square;
    // A move word to that square reads the same.
    const int via_word = c.colour == WHITE ? pawn_passed<WHITE>(pos, static_cast<int>(raw(make_move_word(A2, s, PAWN))))
                                           : pawn_passed<BLACK>(pos, static_cast<int>(raw(make_move_word(A7, s, PAWN))));
    // The origins A2 and A7 are arbitrary and need not fit a real move to the square. What matters
    // is that pawn_passed uses only the target held in the word and ignores the origin and piece
    // bits around it.
    EXPECT_EQ(via_word, c.expected);
  }
}

// A move found in one position (the killer) tried in another.
TEST_F(Rules, StoredMovesAreValidatedWhereTheyAreTried) {
  // A move word records the moving type, the victim and a special flag besides its two squares,
  // and all of it has to fit the new position. That is why a capture of a pawn on c3 fails once a
  // bishop stands there, and why an en passant word and a plain capture word for d5e6 are not
  // interchangeable. In the long castling row b1 may be attacked, because only the rook crosses
  // it; the king passes d1 and lands on c1.
  struct Case {
    const char* what;
    const char* found_in;
    const char* move;
    const char* tried_in;
    int valid;
  } cases[] = {
      {"knight target now occupied", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", "4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", 0},
      {"knight target own piece", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", "4k3/8/8/8/8/2P5/8/1N2K3 w - - 0 1", 0},
      {"knight still free", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", "4k3/7p/8/8/8/8/8/1N2K3 w - - 0 1", 1},
      {"capture, victim changed", "4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "b1c3", "4k3/8/8/8/8/2b5/8/1N2K3 w - - 0 1", 0},
      {"capture, same victim", "4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "b1c3", "4k3/7p/8/8/8/2p5/8/1N2K3 w - - 0 1", 1},
      {"rook path blocked", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", "4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", 0},
      {"rook path open", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", "4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", 1},
      {"rook turned bishop", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", "4k3/8/8/8/8/8/8/B3K3 w - - 0 1", 0},
      {"double push over an occupied square", "4k3/8/8/8/8/8/4P3/K7 w - - 0 1", "e2e4",
       "4k3/8/8/8/8/4n3/4P3/K7 w - - 0 1", 0},
      {"double push free", "4k3/8/8/8/8/8/4P3/K7 w - - 0 1", "e2e4", "4k3/8/8/8/8/3n4/4P3/K7 w - - 0 1", 1},
      {"en passant while the square stands", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6",
       "4k3/8/8/3Pp3/8/8/8/K7 w - e6 0 1", 1},
      {"en passant after the square lapsed", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6",
       "4k3/8/8/3Pp3/8/8/8/K7 w - - 0 1", 0},
      {"en passant word onto a pawn standing there", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6",
       "4k3/8/4p3/3P4/8/8/8/K7 w - - 0 1", 0},
      {"plain capture word where en passant is due", "4k3/8/4p3/3P4/8/8/8/4K3 w - - 0 1", "d5e6",
       "4k3/8/8/3Pp3/8/8/8/K7 w - e6 0 1", 0},
      {"castling", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "r3k3/8/8/8/8/8/8/4K2R w K - 0 1", 1},
      {"castling, square between occupied", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1",
       "4k3/8/8/8/8/8/8/4KB1R w K - 0 1", 0},
      {"castling, right gone", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},
      {"castling, king in check", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "4k3/8/8/8/7b/8/8/4K2R w K - 0 1", 0},
      {"castling, crossing an attack", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "5r2/4k3/8/8/8/8/8/4K2R w K - 0 1",
       0},
      {"castling, target attacked", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "6r1/4k3/8/8/8/8/8/4K2R w K - 0 1", 0},
      {"long castling, b1 attacked", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "1r6/4k3/8/8/8/8/8/R3K3 w Q - 0 1", 1},
      {"black castling, d8 attacked", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "r3k3/8/8/8/8/8/8/3RK3 b q - 0 1", 0},
      {"black double push", "4k3/4p3/8/8/8/8/8/K7 b - - 0 1", "e7e5", "4k3/4p3/8/4P3/8/8/8/K7 b - - 0 1", 0},
  };
  for (const Case& c : cases) {
    Position& found = load(c.found_in);
    // The move must be taken out by value before the next load. Both references name the same
    // board, so after that load found shows the position where the move is tried.
    const Move m = find_move(found, c.move);
    ASSERT_NE(m, NO_MOVE) << c.what;
    Position& pos = load(c.tried_in);
    // The colour comes from the position where the move is tried, as both checks take the side to
    // move as a template argument.
    const bool white = pos.sideToMove == WHITE;
    // The direct check and the lookup among generated moves are held to the same verdict on each
    // row, so a rule changed in one of them has to be changed in the other.
    EXPECT_EQ(white ? move_valid<WHITE>(pos, m) : move_valid<BLACK>(pos, m), c.valid) << c.what;
    EXPECT_EQ(white ? move_generated<WHITE>(pos, m) : move_generated<BLACK>(pos, m), c.valid) << c.what;
  }
}

TEST_F(Rules, MoveGeneratedLooksInTheRightCategory) {
  // The pawn on a7 can promote on the empty a8 or by taking the knight on b8, which gives one
  // promotion without a victim and one with.
  Position& pos = load("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const Move push = find_move(pos, "a7a8q");
  const Move take = find_move(pos, "a7b8n");
  ASSERT_NE(push, NO_MOVE);
  ASSERT_NE(take, NO_MOVE);
  EXPECT_EQ(move_generated<WHITE>(pos, push), 1);  // a quiet promotion sits among the captures
  EXPECT_EQ(move_generated<WHITE>(pos, take), 1);
  // Bits 19 to 23 hold the captured piece. Clearing them and writing a bishop keeps the squares
  // and the promotion, but b8 holds a knight, so the word matches no generated move.
  const Move other_victim = Move((raw(take) & ~(31u << 19)) | static_cast<std::uint32_t>(BLACK_BISHOP) << 19);
  EXPECT_EQ(move_generated<WHITE>(pos, other_victim), 0);
  // Bits 24 to 26 hold the promotion piece. With them cleared the word says that a pawn reaches a8
  // and stays a pawn, which is never generated.
  EXPECT_EQ(move_generated<WHITE>(pos, Move(raw(push) & ~(7u << 24))), 0);  // no such plain push
  EXPECT_EQ(move_generated<WHITE>(pos, NO_MOVE), 0);
}

TEST_F(Rules, PickerLegalityTest) {
  // The en passant row with the rook on h5 needs care: two pawns stand between it and the king on
  // a5, so neither is pinned by itself, yet b5c6 removes both. With the rook on h4 the same kind
  // of capture is legal. A pinned piece may still move along the line of the pin or take the
  // pinner.
  struct Case {
    const char* fen;
    const char* move;  // generated pseudo-legally
    bool legal;
  } cases[] = {
      {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "d2c4", false},  // pinned knight
      {"4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2c3", true},   // pinned bishop along the pin
      {"4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2b4", true},   // takes the pinner
      {"4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2e3", false},
      {"4k3/8/8/8/1n6/8/3B4/4K3 w - - 0 1", "d2e3", true},   // a knight behind pins nothing
      {"4k3/8/8/8/1b6/2N5/3B4/4K3 w - - 0 1", "d2e3", true}, // two pieces in front
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1d2", false},     // king onto an attacked square
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1d1", true},
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "b5c6", false},     // en passant empties the rank
      {"8/8/8/K1pP4/7r/8/8/7k w - c6 0 1", "d5c6", true},
      {"4k3/4r3/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", true},   // pawn pinned on the file pushes
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {"4k3/8/8/8/8/8/3q4/5K2 w - - 0 1", "f1g1", true},
      {"4k3/8/8/8/8/8/3q4/5K2 w - - 0 1", "f1e2", false},     // next to the queen
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    Move list[MAX_MOVES];
    const bool white = pos.sideToMove == WHITE;
    // Captures go to the front of the list and quiet moves are appended at list + n, so n ends as
    // the total and both kinds share one buffer of MAX_MOVES.
    int n = white ? gen_captures<WHITE>(pos, list) : gen_captures<BLACK>(pos, list);
    n += white ? gen_quiets<WHITE>(pos, list + n) : gen_quiets<BLACK>(pos, list + n);
    // The lookup goes through the raw generator output, because the rows marked false name moves
    // that leave the king attacked and these must be found before they can be judged.
    Move m = NO_MOVE;
    for (int i = 0; i < n; ++i) {
      char buf[8];
      move_to_text(buf, list[i]);
      // The whole text has to match, so a promotion would need its piece letter in the table as
      // well.
      if (std::strcmp(buf, c.move) == 0) m = list[i];
    }
    ASSERT_NE(m, NO_MOVE) << c.fen << " " << c.move;
    EXPECT_EQ(white ? pseudo_legal_is_legal<WHITE>(pos, m) : pseudo_legal_is_legal<BLACK>(pos, m), c.legal)
        << c.fen << " " << c.move;
  }
}

TEST_F(Rules, PositionProblems) {
  // These FENs must all parse, as load expects success; the judgement comes afterwards from
  // position_problem. The piece rows follow one sum: pawns plus pieces beyond the starting set may
  // not exceed eight. Ten knights are eight extra with no pawns and pass, eleven are nine extra
  // and fail. Eight pawns with a second queen also make nine.
  struct Case {
    const char* fen;
    bool accepted;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},          // no white king
      {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},       // two white kings
      {"8/8/8/8/8/8/8/4K3 b - - 0 1", false},          // no black king
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false},       // pawn on the first rank
      {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},       // pawn on the last rank
      {"4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1", false},  // nine pawns
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", false}, // eight pawns and a second queen
      {"4k3/8/8/8/8/8/PPPPPPP1/QQ2K3 w - - 0 1", true},  // the h-pawn promoted
      {"4k3/8/8/8/8/8/8/QQQQKQQQ w - - 0 1", true},       // seven queens, no pawns
      {"4k3/8/8/8/QQQQ4/8/8/QQQQKQQQ w - - 0 1", false},  // eleven queens
      {"nnnnknnn/8/8/8/8/8/8/4K3 w - - 0 1", true},       // seven knights
      {"nnnnknnn/n7/n7/n7/8/8/8/4K3 w - - 0 1", true},    // ten knights: eight promoted pawns
      {"nnnnknnn/nn6/n7/n7/8/8/8/4K3 w - - 0 1", false},  // eleven
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false},         // black, not to move, in check
      {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", true},          // black to move in check is fine
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    // A null pointer means the position is accepted; otherwise the text names the problem and is
    // printed if the row fails.
    const char* problem = position_problem(pos);
    EXPECT_EQ(problem == nullptr, c.accepted) << c.fen << ": " << (problem ? problem : "accepted");
  }
}

TEST_F(Rules, ImpossibleRightsAreDropped) {
  // The count adds lost castling rights and a lost en passant square. In the last row White has no
  // rooks, which costs two rights, and e6 has no pawn to capture, which makes three.
  struct Case {
    const char* fen;
    int dropped;
    const char* castles_after;  // castling moves generated afterwards, white then black to move
    // 0 means that no en passant square is left.
    int ep_after;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, "e1g1 e1c1", 0},
      {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 1, "e1c1", 0},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 2, "", 0},
      {"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 1, "e8g8", 0},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", 0, "", sq("e6")},
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", 1, "", 0},        // no pawn in front
      {"4k3/8/8/3Pp3/8/8/8/4K3 b - e6 0 1", 1, "", 0},       // wrong rank for the side to move
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", 0, "", sq("e3")},
      {"4k3/8/8/8/4Pp2/4N3/8/4K3 b - e3 0 1", 1, "", 0},     // the square itself occupied
      {"r3k2r/8/8/8/8/8/8/4K3 w KQkq e6 0 1", 3, "", 0},
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    // Four castling rights and one en passant square make five possible notes. The array starts
    // out null, so the loop below can tell that each drop wrote its own.
    const char* notes[5] = {};
    EXPECT_EQ(drop_impossible_rights(pos, notes), c.dropped) << c.fen;
    for (int i = 0; i < c.dropped && i < 5; ++i) EXPECT_NE(notes[i], nullptr);
    EXPECT_EQ(pos.epSquare, c.ep_after) << c.fen;
    Move list[MAX_MOVES];
    // Runs after the rights are dropped, and only for the side to move. What the other side lost
    // or kept is visible in the count alone.
    const int n = with_colour(pos.sideToMove, [&]<int Us> { return gen_quiets<Us>(pos, list); });
    std::string castles;
    for (int i = 0; i < n; ++i) {
      // A king move with the special flag is castling; ordinary king steps lack the flag and are
      // skipped.
      if (moving_type(list[i]) != KING || !is_special(list[i])) continue;
      char buf[8];
      move_to_text(buf, list[i]);
      // Joined in generation order, so "e1g1 e1c1" also fixes that short castling comes before
      // long.
      castles += castles.empty() ? buf : std::string(" ") + buf;
    }
    EXPECT_EQ(castles, c.castles_after) << c.fen;
  }
}

}  // namespace mailbox_rules_test
