// What the two programs say differently over UCI, each difference named once. Each program's
// main picks its dialect; nothing else in the code asks which program it is.
#pragma once
#include "search/context.h"

namespace quenfel::shell {

// How a score of being mated becomes the moves of "score mate -N".
enum class MatedCount {
  TRUNCATED,  // (score + MATE) / -2, rounded towards zero
  FLOORED,    // (-score - MATE) >> 1, rounded towards minus infinity: one more for an odd ply count
};

// How the move being searched at the root is reported, from the first reported iteration on.
enum class CurrmoveLine {
  OWN_LINE,     // "info currmove M currmovenumber K" for the first root move and then at most
                // every CURRMOVE_INTERVAL_MS
  WITH_COUNTS,  // "info depth D time T nodes N nps R currmove M currmovenumber K" for every
                // root move and every re-search once the search has run CURRMOVE_DELAY_MS
};

struct Dialect {
  const char* name;           // "id name"
  bool multipv;               // the MultiPV option; every score line carries "multipv K", every
                              // report reprints all lines so far, and a search that ends before
                              // it has reported prints the lines as it recorded them
  bool ponder_kept;           // setoption Ponder is kept and shown by the next uci; otherwise
                              // the option always shows its default
  MatedCount mated_count;
  bool iteration_start_line;  // "info depth D" when a reported iteration starts
  CurrmoveLine currmove;
  int poll_interval;          // nodes between two looks of the main thread at input and clock
};

inline constexpr int CURRMOVE_INTERVAL_MS = 250;
inline constexpr int CURRMOVE_DELAY_MS = 1000;

inline constexpr Dialect QUENFEL32_DIALECT{.name = "quenfel32", .multipv = true, .ponder_kept = true,
                                           .mated_count = MatedCount::TRUNCATED, .iteration_start_line = true,
                                           .currmove = CurrmoveLine::OWN_LINE, .poll_interval = MAIN_POLL_INTERVAL};
inline constexpr Dialect QUENFEL64_DIALECT{.name = "quenfel64", .multipv = false, .ponder_kept = false,
                                           .mated_count = MatedCount::FLOORED, .iteration_start_line = false,
                                           .currmove = CurrmoveLine::WITH_COUNTS, .poll_interval = MAIN_POLL_INTERVAL};

}  // namespace quenfel::shell
