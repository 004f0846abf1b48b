// Leaf counts of the legal move tree (perft), written once over a board's traits (Position,
// Move, UndoRecord; the board's functions by argument-dependent lookup): the engine's
// "go perft" and the tool's perft and divide. A poll (see count_poll.h) may end a count early.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "dev/count_poll.h"

namespace quenfel {

// Deeper counts are refused: none of them could end, and the move history, the killer
// plies and the stack have room for these.
inline constexpr int MAX_PERFT_DEPTH = 30;

// The leaves depth plies below pos; depth 1 counts the legal list without making its moves.
// Interior nodes ask the poll, and a stopped count returns what it has.
template <class Board, int Us, class Poll> std::uint64_t perft(typename Board::Position& pos, int depth, Poll& poll) {
  if (depth == 0) return 1;
  if (depth >= 2 && poll.stopped()) return 0;
  typename Board::Move list[MAX_MOVES];
  const int n = legal_moves<Us>(pos, list);
  if (depth == 1) return static_cast<std::uint64_t>(n);
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    typename Board::UndoRecord undo;
    make_move<Us>(pos, undo, list[i]);
    nodes += perft<Board, opposite(Us)>(pos, depth - 1, poll);
    unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

template <class Board, class Poll> std::uint64_t perft(typename Board::Position& pos, int depth, Poll& poll) {
  return with_colour(pos.sideToMove, [&]<int Us> { return perft<Board, Us>(pos, depth, poll); });
}

// The count below each root move (depth >= 1), handed to report(move, count) as soon as it
// is known; returns the sum of the counts reported. Once the poll has stopped the count, no
// more moves are reported, the one it cut short neither.
template <class Board, int Us, class Poll, class Report>
std::uint64_t perft_divide(typename Board::Position& pos, int depth, Poll& poll, Report&& report) {
  typename Board::Move list[MAX_MOVES];
  const int n = legal_moves<Us>(pos, list);
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    typename Board::UndoRecord undo;
    make_move<Us>(pos, undo, list[i]);
    const std::uint64_t below = perft<Board, opposite(Us)>(pos, depth - 1, poll);
    unmake_move<Us>(pos, undo, list[i]);
    if (poll.interrupted()) break;
    report(list[i], below);
    nodes += below;
  }
  return nodes;
}

template <class Board, class Poll, class Report>
std::uint64_t perft_divide(typename Board::Position& pos, int depth, Poll& poll, Report&& report) {
  return with_colour(pos.sideToMove, [&]<int Us> { return perft_divide<Board, Us>(pos, depth, poll, report); });
}

}  // namespace quenfel
