// The search's one way out: it reports and listens through a SearchHost that whoever starts
// it supplies (the shell's UCI host, the bench's silent one, a test's). The search hands over
// what happened, never text; it asks for commands only by what they mean to it.
#pragma once
#include "search/board.h"

namespace quenfel {

template <SearchBoard B> struct SearchContext;

// What a command read during a search means to the search.
enum class Command {
  NONE,          // nothing more is waiting
  STOP,          // end the search now
  PONDERHIT,     // the pondered move was played: the clock counts from here
  QUIT,          // end the search now; the program ends after it
  END_OF_INPUT,  // no command will ever come again
};

template <class B> class SearchHost {
 public:
  using Move = typename B::Move;
  virtual ~SearchHost() = default;

  // The next waiting command that acts on a search, without waiting for one. Anything else
  // waiting (a question answered at once, a line dropped) is the host's to deal with.
  virtual Command next_command() = 0;

  // Main thread only, each at the moment it happens: the search starts, an iteration starts
  // and ends, a root move is about to be searched (again, after it beat the best one with a
  // zero window), a new best line of ctx.pv_index (the first line or, with MultiPV, a further
  // one) has the score given for the side to move, and the search has ended with ctx.best_move.
  virtual void search_started(SearchContext<B>& ctx) = 0;
  virtual void iteration_started(SearchContext<B>& ctx) = 0;
  virtual void iteration_finished(SearchContext<B>& ctx) = 0;
  virtual void root_move(SearchContext<B>& ctx, Move m, bool research) = 0;
  virtual void new_best_line(SearchContext<B>& ctx, int score) = 0;
  virtual void search_ended(SearchContext<B>& ctx) = 0;
};

// A host that reports nothing and has no commands: the bench, and searches of tests that
// read only the result.
template <class B> class SilentHost final : public SearchHost<B> {
 public:
  using Move = typename B::Move;
  Command next_command() override { return Command::NONE; }
  void search_started(SearchContext<B>&) override {}
  void iteration_started(SearchContext<B>&) override {}
  void iteration_finished(SearchContext<B>&) override {}
  void root_move(SearchContext<B>&, Move, bool) override {}
  void new_best_line(SearchContext<B>&, int) override {}
  void search_ended(SearchContext<B>&) override {}
};

}  // namespace quenfel
