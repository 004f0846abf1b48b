// The legal moves of a position, computed in the test process from the mailbox board, to
// check what the engine plays.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace uci_test {

// fen is "startpos" or the four FEN fields; moves are made in order and must be legal.
std::set<std::string> legal_move_texts(const std::string& fen, const std::vector<std::string>& moves = {});

}  // namespace uci_test
