// The engine as the command loop holds it: the dialect it speaks, its options, table, host,
// helper threads and main context; the set-up of a thread's context, and a new game.
#pragma once
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "search/context.h"
#include "search/movepick.h"
#include "search/time.h"
#include "search/tt.h"
#include "shell/dialect.h"
#include "shell/options.h"
#include "shell/threads.h"
#include "shell/uci_host.h"

namespace quenfel::shell {

using Tokens = std::vector<std::string_view>;

template <class B> struct Engine {
  using Context = SearchContext<B>;
  using Position = typename B::Position;

  const Dialect& dialect;
  Options options;
  TransTable tt;
  UciHost<B> host{dialect, options};   // the reports and commands of a search
  SearchShared<B> shared;
  HelperPool<B> pool;                  // ends and joins the helper threads before the rest goes
  std::unique_ptr<Context> main;       // the main thread's, owned by the command loop
  std::unique_ptr<Position> scratch;   // a FEN is read here and taken only when it is sound
  std::FILE* out = stdout;
  int file_depth = 0;
  bool quit = false;                   // the command loop ends (a command file's: the file)
  // quenfel64's "speed N"; without it the word is an unknown command.
  void (*speed)(Engine&, Context&, int) = nullptr;

  explicit Engine(const Dialect& d) : dialect(d) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
};

// ---------------------------------------------------------------------------------------
// Search contexts

template <class B>
void init_search_context(int index, SearchContext<B>& ctx, SearchShared<B>* shared, int poll_interval) {
  ctx.thread_index = index;
  ctx.main_poll_interval = poll_interval;
  ctx.shared = shared;
  ctx.start_time = now_ms();
  ctx.state() = {};
  ctx.poll_countdown = ctx.poll_interval();
  ctx.limits = SearchLimits{};
  ctx.limits.wait_for_stop = true;
  set_start_position(ctx.pos);
  reset_ordering(ctx);
  ctx.material_table = B::new_material_table();
  ctx.pawn_table = B::new_pawn_table();
}

// A new game: the table, the ordering tables and the evaluation caches of every thread are
// emptied, so that the game's searches do not depend on the games before it. The options
// stay.
template <class B> void clear_thread_state(SearchContext<B>& ctx) {
  reset_ordering(ctx);
  if (ctx.material_table) ctx.material_table->clear();
  if (ctx.pawn_table) ctx.pawn_table->clear();
}

template <class B> void new_game(Engine<B>& e) {
  park_all_helpers(e.shared);
  e.tt.clear();
  clear_thread_state(*e.main);
  for (int i = 0; i < e.pool.started; ++i) clear_thread_state(*e.pool.helpers[i].ctx);
}

}  // namespace quenfel::shell
