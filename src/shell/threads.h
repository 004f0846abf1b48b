// The hand-over between the main thread and the helper threads at the start and end of a
// search. The engine searches with the main thread alone for now: no helper thread is
// created, so every step below has nothing to do and Threads only changes the option line.
#pragma once
#include "search/context.h"

namespace quenfel::shell {

template <class B> void create_helper_threads(SearchShared<B>&) {}

// Waits until the active helpers are idle and parks them.
template <class B> void park_helpers(SearchContext<B>&) {}
// Copies the main thread's position to the hand-over copy.
template <class B> void publish_position(SearchContext<B>&) {}
// Sends the active helpers into their search.
template <class B> void release_helpers(SearchContext<B>&) {}
// Tells the helpers that the search is over; does not wait for them.
template <class B> void stop_helpers(SearchContext<B>&) {}
// A helper's step in the hand-over: take the published position.
template <class B> void take_published_position(SearchContext<B>&) {}

}  // namespace quenfel::shell
