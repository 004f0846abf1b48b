// The commands read while the move tree is counted (go perft, quenfel64's speed): the counts
// ask at their interior nodes, and every COUNT_POLL_INTERVAL of them the host is asked for
// waiting commands, as during a search. stop ends the count early; a quit or the end of the
// input lets it run to its end, so that a count piped in with a quit behind it is printed
// whole, and the program ends after it.
#pragma once
#include "search/host.h"

namespace quenfel {

// Interior nodes between two looks at the input. A node two plies above the leaves costs
// from a few microseconds (perft's bulk count of the last ply) to a few tens (speed's second
// count), so a stop is seen within one to a few milliseconds; the look itself is kept out of
// the counting loops, which only count down.
inline constexpr int COUNT_POLL_INTERVAL = 128;

// A count that reads no commands (the tool's perft).
struct NoCountPoll {
  static constexpr bool stopped() { return false; }
  static constexpr bool interrupted() { return false; }
};

template <class B> class CountPoll {
 public:
  // host: where the commands come from (none: the count reads none).
  explicit CountPoll(SearchHost<B>* host) : host_(host) {}
  CountPoll(const CountPoll&) = delete;
  CountPoll& operator=(const CountPoll&) = delete;

  // Called at every interior node; true once the count is to end (and from then on).
  bool stopped() {
    if (--countdown_ > 0) return false;
    return look();
  }
  // The count was ended by stop before it was complete.
  bool interrupted() const { return stopped_; }

 private:
  [[gnu::noinline]] bool look() {
    countdown_ = COUNT_POLL_INTERVAL;
    // After the end of input nothing more is read.
    while (host_ != nullptr && !stopped_ && !ended_) {
      const Command command = host_->next_command();
      if (command == Command::NONE) break;
      if (command == Command::STOP) stopped_ = true;
      if (command == Command::END_OF_INPUT) ended_ = true;
    }
    // Stopped: every node still to come asks again, and is told at once.
    if (stopped_) countdown_ = 1;
    return stopped_;
  }

  SearchHost<B>* host_;
  int countdown_ = COUNT_POLL_INTERVAL;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace quenfel
