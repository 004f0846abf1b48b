// Transposition table: sizing, store-and-merge, replacement, aging, overlapping buckets.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "search/tt.h"

namespace quenfel {
namespace search_tt_test {

TEST(TransTable, SizingByHashValue) {
  struct Case { int hash; std::size_t entries; };
  // 24-byte entries: a MiB holds 43690 of them, and the count is a power of two plus four.
  const Case cases[] = {
      {10, 512u << 10}, {16, 512u << 10}, {24, 512u << 10}, {25, 1u << 20}, {48, 1u << 20}, {49, 2u << 20},
      {100, 4u << 20}, {512, 16u << 20}, {600, 16u << 20},
  };
  for (const Case& c : cases) {
    TransTable tt;
    ASSERT_TRUE(tt.allocate(c.hash)) << c.hash;
    EXPECT_EQ(tt.entry_count(), c.entries + 4) << "hash " << c.hash;
    EXPECT_EQ(tt.mask(), c.entries - 1) << "hash " << c.hash;
    EXPECT_EQ(tt.generation(), 0);
  }
  // Every value: the entries fit in that many MiB, and twice as many would not.
  for (int hash = 16; hash <= 512; ++hash) {
    const std::size_t entries = TransTable::entries_for(hash);
    const std::size_t power = entries - 4;
    ASSERT_EQ(power & (power - 1), 0u) << hash;
    EXPECT_LE(entries * 24, static_cast<std::size_t>(hash) << 20) << hash;
    EXPECT_GT((2 * power + 4) * 24, static_cast<std::size_t>(hash) << 20) << hash;
  }
}

// Keys that share the bucket index of `low` but differ in the high word.
constexpr Key key_in_bucket(std::uint32_t low, std::uint32_t tag) { return static_cast<Key>(tag) << 32 | low; }

class TTFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tt.allocate(16)); }
  TTProbe get(Key k) {
    TTProbe p;
    EXPECT_TRUE(tt.probe(k, p)) << std::hex << k;
    return p;
  }
  TransTable tt;
};

TEST_F(TTFixture, StoreAndMergeRules) {
  const Key k = key_in_bucket(0x1234, 7);
  // A fresh store with only an upper bound at depth 12.
  tt.store(k, 0, 12, -MATE, 40);
  TTProbe p = get(k);
  EXPECT_EQ(p.move, 0u);
  EXPECT_EQ(p.move_depth, 0);
  EXPECT_EQ(p.lower, -MATE);
  EXPECT_EQ(p.lower_depth, 0);
  EXPECT_EQ(p.upper, 40);
  EXPECT_EQ(p.upper_depth, 12);
  EXPECT_EQ(p.max_depth, 12);

  // A lower bound of depth 8 joins the upper bound of depth 12.
  tt.store(k, 0x111, 8, 25, MATE);
  p = get(k);
  EXPECT_EQ(p.lower, 25);
  EXPECT_EQ(p.lower_depth, 8);
  EXPECT_EQ(p.upper, 40);
  EXPECT_EQ(p.upper_depth, 12);
  EXPECT_EQ(p.move, 0x111u);
  EXPECT_EQ(p.move_depth, 8);
  EXPECT_EQ(p.max_depth, 12);

  // A shallower lower bound does not replace it; a move of lower depth neither.
  tt.store(k, 0x222, 4, 99, MATE);
  p = get(k);
  EXPECT_EQ(p.lower, 25);
  EXPECT_EQ(p.lower_depth, 8);
  EXPECT_EQ(p.move, 0x111u);

  // A fail-low store keeps the lower bound; move 0 keeps the move; an equal-depth weaker
  // upper bound replaces the old one.
  tt.store(k, 0, 12, -MATE, 60);
  p = get(k);
  EXPECT_EQ(p.lower, 25);
  EXPECT_EQ(p.lower_depth, 8);
  EXPECT_EQ(p.upper, 60);
  EXPECT_EQ(p.move, 0x111u);

  // Deeper exact score: both bounds and the move, max depth grows.
  tt.store(k, 0x333, 16, -5, -5);
  p = get(k);
  EXPECT_EQ(p.lower, -5);
  EXPECT_EQ(p.upper, -5);
  EXPECT_EQ(p.lower_depth, 16);
  EXPECT_EQ(p.upper_depth, 16);
  EXPECT_EQ(p.move, 0x333u);
  EXPECT_EQ(p.max_depth, 16);
  EXPECT_EQ(tt.probe_move(k), 0x333u);

  // Mate scores in stored form survive the 16-bit fields.
  tt.store(k, 0, 20, 29996, -29996);
  p = get(k);
  EXPECT_EQ(p.lower, 29996);
  EXPECT_EQ(p.upper, -29996);
}

TEST_F(TTFixture, LockComparesTheWholeKey) {
  const Key a = key_in_bucket(0x4000, 1);
  tt.store(a, 0x55, 4, 10, 10);
  TTProbe p;
  EXPECT_FALSE(tt.probe(key_in_bucket(0x4000, 2), p));
  EXPECT_FALSE(tt.probe(a ^ 1, p));
  EXPECT_EQ(tt.probe_move(key_in_bucket(0x4000, 2)), 0u);
  EXPECT_TRUE(tt.probe(a, p));
}

TEST_F(TTFixture, ReplacementWithinTheCurrentGenerationTakesTheShallowest) {
  const std::uint32_t low = 0x8000;
  const int depths[4] = {8, 4, 12, 6};
  for (int i = 0; i < 4; ++i) tt.store(key_in_bucket(low, 10 + i), 0x100 + i, depths[i], 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tt.probe_move(key_in_bucket(low, 10 + i)), 0x100u + i);
  tt.store(key_in_bucket(low, 99), 0x999, 2, 0, 0);
  EXPECT_EQ(tt.probe_move(key_in_bucket(low, 99)), 0x999u);
  EXPECT_EQ(tt.probe_move(key_in_bucket(low, 11)), 0u) << "the depth-4 entry goes";
  EXPECT_NE(tt.probe_move(key_in_bucket(low, 10)), 0u);
  EXPECT_NE(tt.probe_move(key_in_bucket(low, 12)), 0u);
  EXPECT_NE(tt.probe_move(key_in_bucket(low, 13)), 0u);
  // Ties go to the earlier entry: fill a fresh bucket with equal depths.
  const std::uint32_t low2 = 0x9000;
  for (int i = 0; i < 4; ++i) tt.store(key_in_bucket(low2, 20 + i), 0x200 + i, 8, 0, 0);
  tt.store(key_in_bucket(low2, 50), 0x250, 8, 0, 0);
  EXPECT_EQ(tt.probe_move(key_in_bucket(low2, 20)), 0u);
  EXPECT_EQ(tt.entry_at(low2).move, 0x250u);
}

TEST_F(TTFixture, OlderGenerationGoesFirstAndProbesRefreshAge) {
  const std::uint32_t low = 0xa000;
  const int depths[4] = {40, 4, 30, 20};
  for (int i = 0; i < 4; ++i) tt.store(key_in_bucket(low, 30 + i), 0x300 + i, depths[i], 0, 0);
  tt.new_generation(3);
  EXPECT_EQ(tt.generation(), 1);
  // Refresh three of them, including the shallow one; the deep old one must go.
  TTProbe p;
  ASSERT_TRUE(tt.probe(key_in_bucket(low, 31), p));
  EXPECT_EQ(p.age, 1);
  ASSERT_TRUE(tt.probe(key_in_bucket(low, 32), p));
  tt.store(key_in_bucket(low, 33), 0, 1, -MATE, MATE);  // a store refreshes as well
  tt.store(key_in_bucket(low, 77), 0x777, 1, 0, 0);
  EXPECT_EQ(tt.probe_move(key_in_bucket(low, 30)), 0u) << "the depth-40 entry of the old generation";
  EXPECT_NE(tt.probe_move(key_in_bucket(low, 31)), 0u);
  EXPECT_EQ(tt.probe_move(key_in_bucket(low, 77)), 0x777u);
  // probe_move does not refresh: after another generation the entry keeps its old age.
  tt.new_generation(3);
  tt.probe_move(key_in_bucket(low, 31));
  EXPECT_EQ(tt.entry_at(low + 1).age, 1);
}

TEST_F(TTFixture, GenerationsAndAgeDistance) {
  tt.new_generation(0);
  tt.new_generation(1);
  tt.new_generation(2);
  EXPECT_EQ(tt.generation(), 0) << "helpers never advance the generation";
  for (int i = 0; i < 255; ++i) tt.new_generation(3);
  EXPECT_EQ(tt.generation(), 255);
  EXPECT_EQ(tt.AgeDistance(255), 0);
  EXPECT_EQ(tt.AgeDistance(250), 5);
  tt.new_generation(3);
  EXPECT_EQ(tt.generation(), 0);
  EXPECT_EQ(tt.AgeDistance(255), 1);
  EXPECT_EQ(tt.AgeDistance(1), 255);
}

TEST_F(TTFixture, NeighbouringBucketsOverlap) {
  // Fill the bucket at index 0x100 (entries 0x100..0x103); the bucket at 0x101 sees three
  // of those entries and one of its own, so a key of 0x101 evicts from the shared ones.
  for (int i = 0; i < 4; ++i) tt.store(key_in_bucket(0x100, 40 + i), 0x400 + i, 20, 0, 0);
  tt.store(key_in_bucket(0x101, 1), 0x401, 30, 0, 0);
  EXPECT_EQ(tt.entry_at(0x104).move, 0x401u) << "the empty entry at 0x104 is taken first";
  tt.store(key_in_bucket(0x101, 2), 0x402, 30, 0, 0);
  EXPECT_EQ(tt.probe_move(key_in_bucket(0x100, 41)), 0u) << "entry 0x101 (first of the tie) evicted";
  // The spare entries keep the last bucket inside the array.
  const std::uint32_t last = static_cast<std::uint32_t>(tt.mask());
  for (int i = 0; i < 4; ++i) tt.store(key_in_bucket(last, 60 + i), 0x600 + i, 4, 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tt.probe_move(key_in_bucket(last, 60 + i)), 0x600u + i);
  EXPECT_EQ(tt.entry_at(tt.mask() + 3).move, 0x603u);
}

// hashfull: per mille of the first 1000 entries that this generation has stored; empty
// entries do not count, though their age 0 is the generation's number after a clear.
TEST_F(TTFixture, HashfullCountsTheFirstEntriesOfThisGeneration) {
  EXPECT_EQ(tt.hashfull(), 0);
  for (std::uint32_t i = 0; i < 500; ++i) tt.store(key_in_bucket(i, 1), 0, 4, 0, 0);
  tt.store(key_in_bucket(5000, 1), 0, 4, 0, 0);  // outside the sample
  EXPECT_EQ(tt.hashfull(), 500);
  tt.new_generation(3);
  EXPECT_EQ(tt.hashfull(), 0) << "entries of the last search are not counted";
  TTProbe p;
  ASSERT_TRUE(tt.probe(key_in_bucket(7, 1), p));  // a hit makes the entry this search's
  for (std::uint32_t i = 900; i < 1000; ++i) tt.store(key_in_bucket(i, 2), 0, 4, 0, 0);
  EXPECT_EQ(tt.hashfull(), 101);
  tt.clear();
  EXPECT_EQ(tt.hashfull(), 0);
}

TEST_F(TTFixture, ReallocationEmptiesTheTable) {
  const Key k = key_in_bucket(0x777, 5);
  tt.store(k, 0x12, 8, 3, 3);
  tt.new_generation(3);
  ASSERT_TRUE(tt.allocate(32));
  TTProbe p;
  EXPECT_FALSE(tt.probe(k, p));
  EXPECT_EQ(tt.generation(), 0);
  tt.store(k, 0x12, 8, 3, 3);
  tt.clear();
  EXPECT_FALSE(tt.probe(k, p));
  tt.free();
  EXPECT_FALSE(tt.allocated());
  // Without entries every access is a quiet miss.
  tt.store(k, 0x12, 8, 3, 3);
  EXPECT_FALSE(tt.probe(k, p));
  EXPECT_EQ(tt.probe_move(k), 0u);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// When the memory for a new size cannot be had, the old table stays and keeps its entries.
TEST(TransTableDeathTest, FailedAllocationKeepsTheOldTable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TransTable tt;
        if (!tt.allocate(16)) std::exit(3);
        const Key k = key_in_bucket(0x55, 9);
        tt.store(k, 0x77, 8, 1, 1);
        rlimit lim{};
        getrlimit(RLIMIT_AS, &lim);
        lim.rlim_cur = 300ull << 20;  // below the 384 MiB a 512 MiB table takes
        setrlimit(RLIMIT_AS, &lim);
        const bool ok = tt.allocate(512);
        std::exit(!ok && tt.probe_move(k) == 0x77 && tt.entry_count() == (512u << 10) + 4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace search_tt_test
}  // namespace quenfel
