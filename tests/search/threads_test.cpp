// Threads sharing one table: a helper searching beside the main thread stops on the shared
// state; concurrent stores and probes of the table (run under ThreadSanitizer to check
// that every access is defined).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace search_threads_test {

TEST(Threads, HelperSearchesBesideTheMainThreadAndStopsOnTheSharedState) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  auto helper = std::make_unique<SearchContext<Board>>();
  helper->thread_index = 0;
  helper->shared = &rig.shared;
  helper->material_table = mailbox::new_material_table();
  helper->pawn_table = mailbox::new_pawn_table();
  helper->pos = rig.pos();
  rig.shared.helpers[0] = helper.get();
  rig.shared.joined[0] = true;
  rig.shared.state.store(SearchShared<Board>::SEARCH);
  std::thread t([&] {
    SearchContext<Board>& h = *helper;
    h.start_time = now_ms();
    h.state() = {};
    h.poll_countdown = h.poll_interval();
    h.limits.wait_for_stop = true;
    mailbox::recompute_position(h.pos);
    reset_ordering(h);
    iterate<WHITE>(h);
  });
  rig.go(7);
  rig.shared.state.store(SearchShared<Board>::STOP);
  t.join();
  EXPECT_EQ(helper->stop, 1);
  EXPECT_GT(helper->nodes.load(), 0u);
  EXPECT_NE(rig.ctx->best_move, Move{});
  // The helper's nodes count in the reported totals.
  EXPECT_GE(total_nodes(*rig.ctx), rig.ctx->nodes.load() + helper->nodes.load());
}

TEST(Threads, ConcurrentTableAccess) {
  TransTable tt;
  ASSERT_TRUE(tt.allocate(16));
  std::atomic<int> hits{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::uint64_t x = 0x9e3779b97f4a7c15ull * (t + 1);
      int local = 0;
      for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const Key key = (x & 0xffff00000000ffffull) | 1;  // few buckets, many collisions
        if (i & 1) {
          tt.store(key, static_cast<std::uint32_t>(x >> 40), static_cast<int>(x % 60), -100, 100);
        } else {
          TTProbe p;
          if (tt.probe(key, p)) ++local;
          tt.probe_move(key);
        }
      }
      hits += local;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_GT(hits.load(), 0);
}

}  // namespace search_threads_test
}  // namespace quenfel::testing
