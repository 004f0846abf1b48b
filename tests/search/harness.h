// A search set up the way the shell's start_search does it, on the mailbox board, for tests.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "search/context.h"
#include "mailbox/board.h"
#include "search/movepick.h"
#include "search/report.h"
#include "search/root.h"
#include "search/search.h"
#include "search/start.h"
#include "search/time.h"
#include "search/tt.h"

namespace quenfel::testing {

using Board = MailboxBoard;
using mailbox::Move;
using mailbox::Position;

void init_tables_once();

// Splits "placement side castling ep [..]" and loads it; false when the FEN is refused.
bool load_fen(Position& pos, const std::string& fen);

struct SearchRig {
  TransTable tt;
  Options options;
  SearchShared<Board> shared;
  std::unique_ptr<SearchContext<Board>> ctx;
  std::FILE* out = nullptr;

  SearchRig();
  ~SearchRig();
  Position& pos() { return ctx->pos; }
  bool set(const std::string& fen);
  // A search with a depth limit (0: none), without helpers.
  void go(int depth_limit, bool wait_for_stop = false);
  // Everything reported to `out` so far.
  std::string output();
};

// Parses a coordinate move for the side to move; NO_MOVE when none matches.
Move parse(Position& pos, const char* text);
std::string text(Move m);

}  // namespace quenfel::testing
