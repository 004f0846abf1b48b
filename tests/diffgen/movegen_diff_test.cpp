// Move generation of the two boards compared position by position over random games (the
// comparison is in compare.h), and the agreement of their hash keys.
#include <gtest/gtest.h>

#include <map>

#include "compare.h"

namespace quenfel::diffgen {
namespace {

TEST(DiffMovegen, RandomGamesGiveTheSameMovesAndAnswers) {
  Counts n;
  // Equal keys on one board go with equal keys on the other (the boards draw different
  // keys, so the keys themselves differ): full keys, pawn keys, material keys.
  std::map<Key, Key> seen[3][2];
  auto agree = [&](int kind, Key mk, Key bk, const mb::Position& m) {
    const auto [it, fresh] = seen[kind][0].try_emplace(mk, bk);
    const auto [jt, bfresh] = seen[kind][1].try_emplace(bk, mk);
    EXPECT_EQ(fresh, bfresh) << "key kind " << kind << " repeats on one board only: " << fen_of(m);
    if (!fresh) {
      EXPECT_EQ(it->second, bk) << "key kind " << kind << ": " << fen_of(m);
    }
    if (!bfresh) {
      EXPECT_EQ(jt->second, mk) << "key kind " << kind << ": " << fen_of(m);
    }
    return !fresh;
  };
  LockstepGames games(20240611, 240, 160);
  games.run([&](mb::Position& m, bb::Position& b, const Step&) {
    ++n.positions;
    if (m.sideToMove == WHITE) compare_position<WHITE>(m, b, n);
    else compare_position<BLACK>(m, b, n);
    n.repeated_keys += agree(0, mb::full_key(m), bb::full_key(b), m);
    agree(1, m.pawnKey, b.pawnKey, m);
    agree(2, m.materialKey, b.materialKey, m);
  });
  EXPECT_GE(n.positions, 10000);
  // The games reach the cases that matter.
  EXPECT_GT(n.in_check, 500);
  EXPECT_GT(n.double_check, 10);
  EXPECT_GT(n.quiet_checks, 3000);
  EXPECT_GT(n.en_passant, 100);
  EXPECT_GT(n.castling, 500);
  EXPECT_GT(n.promotions, 500);
  EXPECT_GT(n.repeated_keys, 100);
  std::printf("positions %d, in check %d (double %d), quiet checks %d, checking moves %d, en passant %d, "
              "castling %d, promotions %d, repeated keys %d\n",
              n.positions, n.in_check, n.double_check, n.quiet_checks, n.checking_moves, n.en_passant, n.castling,
              n.promotions, n.repeated_keys);
}

}  // namespace
}  // namespace quenfel::diffgen
