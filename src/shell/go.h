// The go command read into the limits of one search (the budgets themselves are the
// search's, search/time.h). Pure functions, no engine state.
#pragma once
#include <string_view>
#include <vector>

#include "search/time.h"

namespace quenfel::shell {

// Plain decimal conversion of the leading digits, after an optional sign; text without
// digits reads as 0. Values beyond the 32-bit range saturate.
int parse_number(std::string_view text);

// Reads the limits of "go ..." (tokens[0] is "go"). A keyword given as the last token, with
// no value after it, counts as not given; every other token is also tried as a keyword, so
// a value that happens to read like one counts as one too. A negative wtime, btime or
// movetime counts as 0 (a clock or move time that is not given stays no limit); nodes and
// mate of 0 or less are none. The texts after "searchmoves", up to the next keyword, go to
// searchmoves (the caller matches them against the position's moves). move_overhead (ms,
// the Move Overhead option) is taken off the mover's clock for the budget.
// go perft N counts the move tree instead of searching: N (0 when no number or a negative
// one follows), or -1 when the command has no perft.
int perft_depth(const std::vector<std::string_view>& tokens);

SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move,
                      std::vector<std::string_view>* searchmoves = nullptr, int move_overhead = 0);

}  // namespace quenfel::shell
