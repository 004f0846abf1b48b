// The input read while the move tree is counted (go perft, quenfel64's speed): the counts
// ask at their interior nodes, and every TREE_POLL_INTERVAL of them the waiting lines are
// read and handled as during a search: stop and quit end the count (quit ends the program
// after it), isready is answered, anything else is dropped. The end of input lets the
// count run to its end, as it does a search with a depth, and the program ends after it.
#pragma once
#include <string_view>
#include <vector>

#include "search/context.h"
#include "search/time.h"

namespace quenfel::shell {

// Interior nodes between two looks at the input. A node two plies above the leaves costs
// from a few microseconds (perft's bulk count of the last ply) to a few tens (speed's second
// count), so a stop is seen within one to a few milliseconds; the look itself is kept out of
// the counting loops, which only count down.
inline constexpr int TREE_POLL_INTERVAL = 128;

// A count that reads no input (the tool's perft).
struct NoTreePoll {
  static constexpr bool stopped() { return false; }
  static constexpr bool interrupted() { return false; }
};

template <class B> class TreePoll {
 public:
  // The count starts afresh: a stop left from an earlier command does not end it.
  explicit TreePoll(SearchContext<B>& ctx) : ctx_(ctx) {
    ctx.stop = false;
    tokens_.reserve(64);
  }
  TreePoll(const TreePoll&) = delete;
  TreePoll& operator=(const TreePoll&) = delete;

  // Called at every interior node; true once the count is to end (and from then on).
  bool stopped() {
    if (--countdown_ > 0) return false;
    return look();
  }
  // The count was ended by stop or quit before it was complete.
  bool interrupted() const { return ctx_.stop; }

 private:
  [[gnu::noinline]] bool look() {
    countdown_ = TREE_POLL_INTERVAL;
    CommandInput* input = ctx_.shared != nullptr ? ctx_.shared->input : nullptr;
    // After a quit or the end of input nothing more is read.
    while (input != nullptr && !ctx_.stop && !ctx_.quit && input->input_waiting()) {
      tokens_.clear();
      if (!input->read_command(tokens_)) {
        ctx_.quit = true;
        ctx_.shared->input_quit = true;
        break;
      }
      poll_input(ctx_, tokens_);
    }
    // Stopped: every node still to come asks again, and is told at once.
    if (ctx_.stop) countdown_ = 1;
    return ctx_.stop;
  }

  SearchContext<B>& ctx_;
  int countdown_ = TREE_POLL_INTERVAL;
  std::vector<std::string_view> tokens_;
};

}  // namespace quenfel::shell
