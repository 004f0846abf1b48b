// A search set up the way the engine starts one (start_search, no helper threads), on
// either board, reporting as the board's program does, for tests. SearchRig is the mailbox
// board's.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "bitboard/board.h"
#include "common/boards.h"
#include "common/fen.h"
#include "mailbox/board.h"
#include "common/program.h"
#include "search/context.h"
#include "search/movepick.h"
#include "search/root.h"
#include "search/search.h"
#include "search/start.h"
#include "search/time.h"
#include "search/tt.h"
#include "shell/uci_host.h"
#include "shell/move_text.h"
#include "shell/options.h"

namespace quenfel::testing {

using Board = MailboxBoard;
using mailbox::Move;
using mailbox::Position;

template <class B> struct BoardRig {
  TransTable tt;
  shell::Options options;
  shell::UciHost<B> host{program_dialect<B>(), options};
  SearchShared<B> shared;
  std::unique_ptr<SearchContext<B>> ctx = std::make_unique<SearchContext<B>>();
  std::FILE* out = std::tmpfile();

  BoardRig() {
    quenfel::testing::init_boards();
    tt.allocate(16);
    host.out = out;
    shared.tt = &tt;
    shared.host = &host;
    ctx->thread_index = MAIN_THREAD;
    ctx->shared = &shared;
    ctx->material_table = B::new_material_table();
    ctx->pawn_table = B::new_pawn_table();
    ctx->state() = {};
    ctx->poll_countdown = ctx->poll_interval();
    set_start_position(ctx->pos);
    reset_ordering(*ctx);
  }
  ~BoardRig() { std::fclose(out); }
  BoardRig(const BoardRig&) = delete;
  BoardRig& operator=(const BoardRig&) = delete;

  typename B::Position& pos() { return ctx->pos; }
  // The position of a FEN, as the engine takes it; false when it is refused.
  bool set(const std::string& fen) { return load_fen(ctx->pos, fen); }
  // A search with a depth limit (0: none).
  void go(int depth_limit, bool wait_for_stop = false) {
    SearchLimits limits;
    limits.wait_for_stop = wait_for_stop;
    limits.depth_limited = depth_limit > 0;
    limits.depth_limit = depth_limit;
    limits.multipv_count = options.multipv_count;
    start_search(*ctx, limits);
  }
  // The best move line of the last search, as a stop would print it.
  void print_bestmove() { shell::print_bestmove(out, *ctx, false); }
  // Everything reported so far.
  std::string output() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) s.append(buf, n);
    std::fseek(out, 0, SEEK_END);
    return s;
  }
};

using SearchRig = BoardRig<MailboxBoard>;

// Parses a coordinate move for the side to move; NO_MOVE when none matches.
inline Move parse(Position& pos, const char* text) { return text_to_move(pos, text); }
inline std::string text(Move m) {
  char buf[8];
  mailbox::move_to_text(buf, m);
  return buf;
}

}  // namespace quenfel::testing
