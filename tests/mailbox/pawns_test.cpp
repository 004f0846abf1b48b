#include <vector>

#include "eval_util.h"

using namespace eval_test;

namespace mailbox_pawns_test {

struct PawnCase {
  const char* fen;
  int mg, eg;
  std::vector<const char*> white_passers, black_passers;
  int white_home, black_home;
};

const PawnCase PawnCases[] = {
    // Square values cancel; no passers, every pawn at home.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, {}, {}, 8, 8},
    // e3: doubled, isolated and open, passed; e2: isolated, not open, not passed.
    {"4k3/8/8/8/8/4P3/4P3/4K3 w - -", -10, -40, {"e3"}, {}, 1, 0},
    // A pawn on the seventh with its file clear is passed beside an enemy pawn.
    {"4k3/Pp6/8/8/8/8/8/4K3 w - -", 50, 0, {"a7"}, {"b7"}, 0, 1},
    // d5 is a candidate (one supporter c4, one sentry e6); c4 passed; e6 isolated and open.
    {"4k3/8/4p3/3P4/2P5/8/8/4K3 w - -", 56, 80, {"c4"}, {}, 0, 0},
    // d4 is a candidate through the square in front of it (c4 guards d5 against e6).
    {"4k3/8/4p3/8/2PP4/8/8/4K3 w - -", 56, 60, {"c4"}, {}, 0, 0},
    // d2 can make its double step beside c4: not backward, and passed.
    {"4k3/8/8/8/2P5/8/3P4/4K3 w - -", 31, 40, {"d2", "c4"}, {}, 1, 0},
    // With d4 guarded by e5 the double step is unsafe: d2 backward and open, not passed.
    {"4k3/8/8/4p3/2P5/8/3P4/4K3 w - -", 0, 30, {"c4"}, {}, 1, 0},
    // A rook pawn on rank 3: passed (10 / 20), isolated and open.
    {"4k3/8/8/8/8/P7/8/4K3 w - -", -25, 0, {"a3"}, {}, 0, 0},
};


TEST(Pawns, Cases) {
  for (const PawnCase& c : PawnCases) {
    SCOPED_TRACE(c.fen);
    auto pos = from_fen(c.fen);
    PawnEntry e = pawns_of(*pos);
    EXPECT_EQ(e.mg, c.mg);
    EXPECT_EQ(e.eg, c.eg);
    ASSERT_EQ(e.white_passer_count, c.white_passers.size());
    for (std::size_t i = 0; i < c.white_passers.size(); ++i) EXPECT_EQ(e.white_passers[i], sq(c.white_passers[i]));
    ASSERT_EQ(e.black_passer_count, c.black_passers.size());
    for (std::size_t i = 0; i < c.black_passers.size(); ++i) EXPECT_EQ(e.black_passers[i], sq(c.black_passers[i]));
    EXPECT_EQ(e.white_home_pawns, c.white_home);
    EXPECT_EQ(e.black_home_pawns, c.black_home);
    EXPECT_EQ(e.key_lo, static_cast<std::uint32_t>(pos->pawnKey));
    EXPECT_EQ(e.key_hi, static_cast<std::uint32_t>(pos->pawnKey >> 32));
  }
}

TEST(Pawns, TableHitKeepsTheEntry) {
  auto pos = from_fen("4k3/8/4p3/3P4/2P5/8/8/4K3 w - -");
  Caches c;
  const int first = evaluate(*pos, *c.material, *c.pawns, -MATE, MATE);
  PawnEntry& slot = c.pawns->entries[static_cast<std::uint32_t>(pos->pawnKey) & (PawnTable::SIZE - 1)];
  EXPECT_EQ(slot.key_lo, static_cast<std::uint32_t>(pos->pawnKey));
  EXPECT_EQ(slot.mg, 56);
  EXPECT_EQ(evaluate(*pos, *c.material, *c.pawns, -MATE, MATE), first);
}

}  // namespace mailbox_pawns_test
