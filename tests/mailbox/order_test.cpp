// Emission order of the generators (the search sorts stably, so this order breaks ties)
// and the castling conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/perft.h"
#include "common/random_games.h"

using namespace quenfel;
using namespace quenfel::mailbox;
using namespace quenfel::testing;

namespace mailbox_order_test {

// Selects the generator that generate calls. A new value needs its own case there, otherwise the
// call falls through to the final return and yields an empty list.
enum class Gen { Captures, Quiets, All, Legal, Evasions, QuietChecks };

// Writes the moves to the front of list and returns how many there are. Us must be the side to
// move in pos; moves_of sees to that.
template <int Us> int generate(Gen g, Position& pos, Move* list) {
  switch (g) {
    case Gen::Captures: return gen_captures<Us>(pos, list);
    case Gen::Quiets: return gen_quiets<Us>(pos, list);
    case Gen::All: return gen_all<Us>(pos, list);
    case Gen::Legal: return legal_moves<Us>(pos, list);
    case Gen::Evasions: return gen_evasions<Us>(pos, list);
    case Gen::QuietChecks: return gen_quiet_checks<Us>(pos, list);
  }
  return 0;
}

// Runs one generator for the side to move and copies only the n moves it wrote. The generators
// take the colour as a template argument while the position holds it as a run-time value, so
// with_colour has to pick the instantiation. Whether the side is in check is not tested here: a
// table entry for Gen::Evasions must itself give a position with the king in check, as the present
// ones do.
std::vector<Move> moves_of(Gen g, Position& pos) {
  Move list[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return generate<Us>(g, pos, list); });
  return std::vector<Move>(list, list + n);
}

// Joins the moves with single spaces, with none at the ends, so the result can be compared
// directly with the strings in the tables. An empty list gives an empty string, which is how a
// case says that no move is expected.
std::string text_of(const std::vector<Move>& moves) {
  std::string s;
  for (Move m : moves) {
    char buf[8];
    move_to_text(buf, m);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// The field what only labels a failure. The expected string must match the whole list, so a
// missing, extra or swapped move fails the case.
struct OrderCase {
  const char* what;
  const char* fen;
  Gen gen;
  const char* expected;  // the moves in emission order
};

// Two entries traced. In the double check, rooks on d1 and h1 attack the king on e1: taking on d1
// looks possible, but once the king has left e1 the h1 rook covers d1, so only e1e2 and e1f2
// remain. In the blocking case the bishop on a5 checks e1, and the squares between are visited as
// d2, c3, b4: h2d2 and b1d2 come first, then c2c3 before b1c3, and last the double push b2b4.
const OrderCase ORDER_CASES[] = {
    {"start: no captures", START, Gen::Captures, ""},
    {"start: knights by list and jump order, then each push with its double push", START,
     Gen::Quiets,
     "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4"},
    {"start: all moves in the same order", START, Gen::All,
     "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4"},
    {"piece kinds king, queen, knight, pawn; rays nearest first", "7k/8/8/8/8/8/1P6/QN2K3 w - - 0 1", Gen::Quiets,
     "e1d1 e1f1 e1d2 e1e2 e1f2 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 b1d2 b1a3 b1c3 b2b3 b2b4"},
    {"black piece order", "qn2k3/1p6/8/8/8/8/R7/7K b - - 0 1", Gen::Quiets,
     "e8d7 e8e7 e8f7 e8d8 e8f8 a8a7 a8a6 a8a5 a8a4 a8a3 b8a6 b8c6 b8d7 b7b6 b7b5"},
    {"all: the capture at the end of its ray", "7k/r7/8/8/8/8/1P6/QN2K3 w - - 0 1", Gen::All,
     "e1d1 e1f1 e1d2 e1e2 e1f2 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 b1d2 b1a3 b1c3 b2b3 b2b4"},
    {"b7 promotions: captures first, push last", "r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Gen::Captures,
     "b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b b7b8q b7b8n b7b8r b7b8b"},
    {"b7 promotions in gen_all: push between the captures", "r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Gen::All,
     "e1d1 e1f1 e1d2 e1e2 e1f2 b7a8q b7a8n b7a8r b7a8b b7b8q b7b8n b7b8r b7b8b b7c8q b7c8n b7c8r b7c8b"},
    {"b2 promotions of black", "4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1", Gen::Captures,
     "b2a1q b2a1n b2a1r b2a1b b2c1q b2c1n b2c1r b2c1b b2b1q b2b1n b2b1r b2b1b"},
    {"b2 promotions of black in gen_all", "4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1", Gen::All,
     "e8d7 e8e7 e8f7 e8d8 e8f8 b2a1q b2a1n b2a1r b2a1b b2b1q b2b1n b2b1r b2b1b b2c1q b2c1n b2c1r b2c1b"},
    {"en passant from the a side first", "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", Gen::Captures, "d5e6 f5e6"},
    {"no en passant without the square", "4k3/8/8/3PpP2/8/8/8/4K3 w - - 0 1", Gen::Captures, ""},
    {"black en passant from the a side first", "4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", Gen::Captures, "d4e3 f4e3"},
    {"gen_all: en passant after the pawn moves", "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", Gen::All,
     "e1d1 e1f1 e1d2 e1e2 e1f2 d5d6 f5f6 d5e6 f5e6"},
    {"castling last, short before long", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Gen::Quiets,
     "e1d1 e1f1 e1d2 e1e2 e1f2 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 h1g1 h1f1 h1h2 h1h3 h1h4 h1h5 h1h6 "
     "h1h7 e1g1 e1c1"},
    {"legal list keeps the generation order", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", Gen::Legal, "e1d2 e1e2 e1f2"},
    // Evasions.
    {"rook check: no step further along the rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", Gen::Evasions,
     "e1d2 e1e2 e1f2"},
    {"double check: king capture covered through the king's square is skipped",
     "4k3/8/8/8/8/8/8/3rK2r w - - 0 1", Gen::Evasions, "e1e2 e1f2"},
    {"pawn check: en passant from the h side first", "4k3/8/8/2PpP3/4K3/8/8/8 w - d6 0 1", Gen::Evasions,
     "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4f5 e5d6 c5d6"},
    {"checker on the 8th rank taken with promotion", "1r2k3/P7/8/8/8/8/8/1K6 w - - 0 1", Gen::Evasions,
     "b1a1 b1c1 b1a2 b1c2 a7b8q a7b8n a7b8r a7b8b"},
    {"blocks from the king outwards: pieces after the pawn on each square",
     "4k3/8/8/b7/8/8/1PP4R/1N2K3 w - - 0 1", Gen::Evasions, "e1d1 e1f1 e1e2 e1f2 h2d2 b1d2 c2c3 b1c3 b2b4"},
    {"pinned knight neither captures nor blocks", "4k3/8/8/8/1b6/8/3N4/r3K3 w - - 0 1", Gen::Evasions,
     "e1e2 e1f2"},
    {"checkmate leaves nothing", "4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", Gen::Evasions, ""},
    // Quiet checks.
    {"knight screening a rook: every jump", "K7/8/8/8/8/8/8/R2N3k w - - 0 1", Gen::QuietChecks,
     "d1b2 d1f2 d1c3 d1e3"},
    {"pawn screening a bishop: single and double push", "K7/8/8/7k/8/8/4P3/3B4 w - - 0 1", Gen::QuietChecks,
     "e2e3 e2e4"},
    {"pawn screening a rook on its file: no push", "4k3/8/8/8/8/8/4P3/K3R3 w - - 0 1", Gen::QuietChecks, ""},
    {"king screening a rook: only the steps off the line", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", Gen::QuietChecks,
     "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3"},
    {"rook aims, castling checks through f1", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", Gen::QuietChecks,
     "h1f1 h1h8 e1g1"},
    {"queen checks along rank, file and diagonal from one ray", "8/7k/8/8/8/8/8/Q3K3 w - - 0 1", Gen::QuietChecks,
     "a1b1 a1a7 a1g7 a1h8"},
    {"double push that checks", "8/8/8/3k4/8/8/4P3/4K3 w - - 0 1", Gen::QuietChecks, "e2e4"},
    {"promotions never: only the quiet check", "2k5/4P3/8/8/8/8/8/R3K3 w - - 0 1", Gen::QuietChecks,
     "a1c1 a1a8"},
    {"black knight screening a rook", "r2n3K/8/8/8/8/8/8/k7 b - - 0 1", Gen::QuietChecks, "d8c6 d8e6 d8b7 d8f7"},
    {"black double push that checks", "4k3/4p3/8/8/3K4/8/8/8 b - - 0 1", Gen::QuietChecks, "e7e5"},
};

class EmissionOrder : public ::testing::TestWithParam<OrderCase> {};

// The board tables are set up in each test body, because Google Test can run any single test by
// itself.
TEST_P(EmissionOrder, MatchesTheRules) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<Position>();
  ASSERT_TRUE(set_fen(*pos, GetParam().fen));
  EXPECT_EQ(text_of(moves_of(GetParam().gen, *pos)), GetParam().expected) << GetParam().what;
}

// Each table row becomes a separate test named by its index, so inserting a row in the middle
// renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, EmissionOrder, ::testing::ValuesIn(ORDER_CASES));

// Compares the move words themselves, since the text form does not show the captured piece or the
// special mark.
TEST(EmissionWords, SpecialMovesCarryTheirBits) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<Position>();
  ASSERT_TRUE(set_fen(*pos, "r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1"));
  const auto promos = moves_of(Gen::Captures, *pos);
  // Three target squares with four pieces each make 12 moves. The size is asserted because the
  // fixed indices below depend on it.
  ASSERT_EQ(promos.size(), 12u);
  // Moves 0 to 3 take on a8, 4 to 7 take on c8 and 8 to 11 push to b8, so the first of each group
  // shows its captured piece, or 0 for the push.
  EXPECT_EQ(captured_code(promos[0]), BLACK_ROOK);
  EXPECT_EQ(captured_code(promos[4]), BLACK_KNIGHT);
  EXPECT_EQ(captured_code(promos[8]), 0);
  const int order[4] = {QUEEN, KNIGHT, ROOK, BISHOP};
  for (int i = 0; i < 12; ++i) {
    // The order queen, knight, rook, bishop repeats within each group of four: move 6 is the rook
    // promotion on c8, as 6 % 4 = 2.
    EXPECT_EQ(promotion_type(promos[i]), order[i % 4]);
    EXPECT_FALSE(is_special(promos[i]));
  }

  ASSERT_TRUE(set_fen(*pos, "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1"));
  const auto ep = moves_of(Gen::Captures, *pos);
  ASSERT_EQ(ep.size(), 2u);
  // The expected word has the origin d5 shifted left by 8 and the target e6 in the low bits. The
  // shift binds tighter than the bitwise or, so no brackets are needed. The whole word is
  // compared, so a change to the move layout must be carried over to these constants.
  EXPECT_EQ(raw(ep[0]), 0x08890000u | static_cast<std::uint32_t>(make_square(3, 4)) << 8 | make_square(4, 5));
  ASSERT_TRUE(set_fen(*pos, "4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1"));
  const auto black_ep = moves_of(Gen::Captures, *pos);
  ASSERT_EQ(black_ep.size(), 2u);
  EXPECT_EQ(raw(black_ep[0]), 0x08490000u | static_cast<std::uint32_t>(make_square(3, 3)) << 8 | make_square(4, 2));

  ASSERT_TRUE(set_fen(*pos, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  const auto white = moves_of(Gen::Quiets, *pos);
  // All rights are present and the paths are free, so the last two entries must be the short and
  // then the long castle. White is read from the quiet list and Black from gen_all, which covers
  // both generators.
  EXPECT_EQ(white[white.size() - 2], WHITE_CASTLE_SHORT);
  EXPECT_EQ(white.back(), WHITE_CASTLE_LONG);
  ASSERT_TRUE(set_fen(*pos, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
  const auto black = moves_of(Gen::All, *pos);
  EXPECT_EQ(black[black.size() - 2], BLACK_CASTLE_SHORT);
  EXPECT_EQ(black.back(), BLACK_CASTLE_LONG);
}

// Castling as the quiet generator, gen_all, the legal list and the killer test see it.
struct CastleCase {
  const char* what;
  const char* fen;
  const char* line;      // moves played first
  const char* expected;  // castling moves in the quiet list
};

// The line entries test rights lost through play. After e1f1 e8f8 f1e1 f8e8 every piece is home
// again, yet neither side may castle; the extra a1b1 in the next entry only hands the move to
// Black. In the last entry g3h1 removes the rook, which ends White's short castling and leaves
// e1c1.
const CastleCase CASTLE_CASES[] = {
    {"both sides free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "e1g1 e1c1"},
    {"black both sides free", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "e8g8 e8c8"},
    {"f1 attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1c1"},
    {"g1 attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1c1"},
    {"b1 attacked does not matter", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1 e1c1"},
    {"c1 attacked", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1"},
    {"d1 attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1"},
    {"in check", "4k3/8/8/8/1b6/8/8/R3K2R w KQ - 0 1", "", ""},
    {"b1 occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "", "e1g1"},
    {"g1 occupied", "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", "", "e1c1"},
    {"only the rights given", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "", "e1g1"},
    {"black f8 attacked", "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "", "e8c8"},
    {"black b8 attacked does not matter", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "", "e8g8 e8c8"},
    {"king moved and came back", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1 e8f8 f1e1 f8e8", ""},
    {"black king moved and came back", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1 e8f8 f1e1 f8e8 a1b1", ""},
    {"rooks moved and came back", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2 a8a7 h2h1 a7a8", "e1c1"},
    {"black after rooks moved", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2 a8a7 h2h1 a7a8 a1b1", "e8g8"},
    {"rook taken on its home square", "r3k2r/8/8/8/8/6n1/8/R3K2R b KQkq - 0 1", "g3h1", "e1c1"},
};

class Castling : public ::testing::TestWithParam<CastleCase> {};

TEST_P(Castling, Conditions) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<Position>();
  ASSERT_TRUE(set_fen(*pos, GetParam().fen));
  // An empty line plays nothing and must also count as success, since most cases use one.
  ASSERT_TRUE(play_line(*pos, GetParam().line));
  // Keeps king moves that carry the special mark, so an ordinary step such as e1f1 is left out.
  auto castles_in = [&](Gen g) {
    std::vector<Move> out;
    for (Move m : moves_of(g, *pos))
      if (moving_type(m) == KING && is_special(m)) out.push_back(m);
    return out;
  };
  const auto quiet = castles_in(Gen::Quiets);
  EXPECT_EQ(text_of(quiet), GetParam().expected) << GetParam().what;
  // These compare move words and their order, not just text. All the lists come from the same
  // position, so each generator must leave it as it found it.
  EXPECT_EQ(castles_in(Gen::All), quiet);
  EXPECT_EQ(castles_in(Gen::Legal), quiet);
  // The killer test agrees on all four castling words.
  const bool white = pos->sideToMove == WHITE;
  // Only the two words of the side to move are tried in each case; the table has cases for both
  // colours.
  const Move words[2] = {white ? WHITE_CASTLE_SHORT : BLACK_CASTLE_SHORT, white ? WHITE_CASTLE_LONG : BLACK_CASTLE_LONG};
  for (Move w : words) {
    const bool listed = std::find(quiet.begin(), quiet.end(), w) != quiet.end();
    const int valid = white ? move_valid<WHITE>(*pos, w) : move_valid<BLACK>(*pos, w);
    // Checked in both directions: a listed castle must be accepted and an unlisted one refused.
    // move_valid returns an int, so it is reduced to true or false before the comparison.
    EXPECT_EQ(valid != 0, listed) << GetParam().what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Castling, ::testing::ValuesIn(CASTLE_CASES));

}  // namespace mailbox_order_test
