// The rules of the weaker levels and of the win/draw/loss model, as pure functions.
#include <gtest/gtest.h>

#include <set>

#include "search/strength.h"
#include "shell/wdl.h"

namespace quenfel::testing {
namespace search_strength_test {

// Nodes grow and the noise falls as the level rises; the Elo table maps every Elo of the
// option's range to a level, never falling, from the bottom to the top of the scale.
TEST(StrengthLevels, NodesGrowNoiseFallsAndTheEloTableIsMonotone) {
  StrengthLevel previous = strength_of_level(0);
  for (int level = 1; level <= LEVEL_MAX; ++level) {
    const StrengthLevel s = strength_of_level(level);
    EXPECT_GE(s.nodes, previous.nodes) << level;
    EXPECT_LE(s.noise, previous.noise) << level;
    previous = s;
  }
  EXPECT_GT(strength_of_level(LEVEL_MAX).nodes, 1000 * strength_of_level(0).nodes);
  EXPECT_EQ(strength_of_level(LEVEL_MAX).noise, 0);
  int last = -1;
  for (int elo = 1000; elo <= 3000; elo += 7) {
    const int level = level_of_elo(elo);
    EXPECT_GE(level, last) << elo;
    EXPECT_TRUE(level >= 0 && level <= LEVEL_MAX) << elo;
    last = level;
  }
}

// The option's range runs from Stockfish's lowest level to the top of the measured table, and
// every 50 points up it is a stronger level: more nodes or less noise, never fewer nodes nor
// more noise. The bottom lies inside the level scale, the top at most at its end, and the
// noise is gone before the top.
TEST(StrengthLevels, EachStepUpTheEloRangeIsAStrongerLevel) {
  EXPECT_EQ(ELO_MIN, 1350);
  EXPECT_EQ(ELO_MAX, 2100);
  for (int elo = ELO_MIN; elo + 50 <= ELO_MAX; elo += 50) {
    const StrengthLevel weaker = strength_of_elo(elo), stronger = strength_of_elo(elo + 50);
    EXPECT_GE(stronger.nodes, weaker.nodes) << elo;
    EXPECT_LE(stronger.noise, weaker.noise) << elo;
    EXPECT_TRUE(stronger.nodes > weaker.nodes || stronger.noise < weaker.noise) << elo;
  }
  EXPECT_GT(level_of_elo(ELO_MIN), 0);
  EXPECT_LE(level_of_elo(ELO_MAX), LEVEL_MAX);
  EXPECT_GT(strength_of_elo(ELO_MIN).noise, 0);
  EXPECT_EQ(strength_of_elo(ELO_MAX).noise, 0);
}

// The bonus of a move lies in 0..noise, is the same for the same seed and move, and differs
// between moves and seeds.
TEST(StrengthLevels, RootBonusIsBoundedAndSeeded) {
  std::set<int> seen;
  for (std::uint32_t move = 1; move < 200; ++move) {
    const int b = root_bonus(12345, move * 977, 100);
    EXPECT_TRUE(b >= 0 && b <= 100);
    EXPECT_EQ(b, root_bonus(12345, move * 977, 100));
    seen.insert(b);
  }
  EXPECT_GT(seen.size(), 50u);
  EXPECT_EQ(root_bonus(12345, 977, 0), 0);
  int differ = 0;
  for (std::uint64_t seed = 1; seed < 50; ++seed) differ += root_bonus(seed, 977, 100) != root_bonus(seed + 1, 977, 100);
  EXPECT_GT(differ, 40);
}

// The chances add up to 1000, mirror each other (a score for one side is the same score
// against the other), rise with the score, and a level endgame is drawn more often than a
// level middlegame.
TEST(WinDrawLoss, ChancesAddUpMirrorAndRise) {
  for (int material : {78, 50, 20}) {
    int last_win = -1;
    for (int cp = -800; cp <= 800; cp += 20) {
      const Wdl w = wdl_of_score(cp, material);
      const Wdl m = wdl_of_score(-cp, material);
      EXPECT_EQ(w.win + w.draw + w.loss, 1000) << cp << " " << material;
      EXPECT_TRUE(w.win >= 0 && w.draw >= 0 && w.loss >= 0);
      EXPECT_NEAR(w.win, m.loss, 1) << cp << " " << material;
      EXPECT_GE(w.win, last_win) << cp << " " << material;
      last_win = w.win;
    }
  }
  EXPECT_GT(wdl_of_score(0, 20).draw, wdl_of_score(0, 78).draw);
  EXPECT_EQ(wdl_of_mate(3).win, 1000);
  EXPECT_EQ(wdl_of_mate(-2).loss, 1000);
}

}  // namespace search_strength_test
}  // namespace quenfel::testing
