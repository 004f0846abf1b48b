// The go command read into the limits of one search (the budgets themselves are the
// search's, search/time.h). Pure functions, no engine state.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/limits.h"
#include "search/time.h"

namespace quenfel::shell {

// Plain decimal conversion of the leading digits, after an optional sign; text without
// digits reads as 0. Values beyond the 32-bit range saturate.
int parse_number(std::string_view text);

// A whole number: an optional sign and decimal digits, nothing else (saturating beyond the
// 32-bit range); nothing for any other text.
std::optional<int> whole_number(std::string_view text);

// A count of plies as the counting commands take it: decimal digits only, from low to high;
// nothing otherwise.
std::optional<int> depth_word(std::string_view text, int low, int high);

// go perft N counts the move tree instead of searching: N when it is a depth from 1 to
// MAX_PERFT_DEPTH, 0 when it is anything else or missing, or -1 when the command has no
// perft.
int perft_depth(const std::vector<std::string_view>& tokens);

// Reads the limits of "go ..." (tokens[0] is "go"). Every token is tried as a keyword, so a
// value that happens to read like one counts as one too. One rule for every word that takes
// a value (depth, nodes, mate, movetime, wtime, btime, winc, binc, movestogo): the value is a
// whole number; a missing one, or one that is not a whole number, is named in a note, and
// the word after the keyword is read as a word. A word given more than once counts with its
// last value, and a note names the repeat. What a missing or bad value means:
//  - depth, nodes, mate and movetime: the search ends after its first iteration, as it does
//    for a value of zero or below (depth 1). With infinite or ponder they end the iterations
//    and the move waits for stop or ponderhit.
//  - wtime, btime: an empty clock, as a negative value is: the budget is 0 and the move comes
//    after the first iteration (a clock that is not given stays no limit).
//  - winc, binc, movestogo: as if not given.
// The texts after "searchmoves", up to the next keyword, go to searchmoves (the caller
// matches them against the position's moves). move_overhead (ms, the Move Overhead option)
// is taken off the mover's clock for the budget. notes (when given) receives a line for each
// value that was missing or not a number, then one for each word given more than once.
SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move,
                      std::vector<std::string_view>* searchmoves = nullptr, int move_overhead = 0,
                      std::vector<std::string>* notes = nullptr);

}  // namespace quenfel::shell
