// The Chess960 positions of tests/data/chess960_perft.txt with their perft counts (from
// Stockfish, kept in the repository): start positions, then middlegames of random games.
// Header only.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "common/paths.h"

namespace quenfel::testing {

struct Chess960Case {
  std::string fen;
  std::vector<std::uint64_t> counts;  // counts[d - 1]: the leaves at depth d
  bool start;                         // a start position, not a middlegame
};

inline const std::vector<Chess960Case>& chess960_cases() {
  static const std::vector<Chess960Case> cases = [] {
    std::vector<Chess960Case> v;
    std::ifstream in(std::string(QUENFEL_SOURCE_DIR) + "/tests/data/chess960_perft.txt");
    bool start = true;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("# middlegames", 0) == 0) start = false;
      if (line.empty() || line[0] == '#') continue;
      Chess960Case c;
      c.start = start;
      const std::size_t semi = line.find(';');
      c.fen = line.substr(0, line.find_last_not_of(' ', semi - 1) + 1);
      std::istringstream counts(line.substr(semi));
      for (std::string depth; counts >> depth;) {
        std::uint64_t n = 0;
        counts >> n;
        c.counts.push_back(n);
      }
      v.push_back(c);
    }
    return v;
  }();
  return cases;
}

}  // namespace quenfel::testing
