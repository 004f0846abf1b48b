// The one golden answer of each program to `uci` (tests/data/uci_quenfel32.txt and
// uci_quenfel64.txt: every option at its default), which every test of the banner reads.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "common/paths.h"

namespace quenfel::testing {

// The lines of the program's answer (program: "quenfel32" or "quenfel64"); empty when the
// file cannot be read, which fails any comparison with a real answer.
inline std::vector<std::string> uci_answer(const std::string& program) {
  std::ifstream in(std::string(QUENFEL_SOURCE_DIR) + "/tests/data/uci_" + program + ".txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The answer after a setoption has changed an option: the line of the option named shows
// value as its default (what the next uci lists); the other lines stay.
inline std::vector<std::string> with_default(std::vector<std::string> lines, const std::string& option,
                                             const std::string& value) {
  const std::string head = "option name " + option + " type ";
  for (std::string& line : lines) {
    if (line.rfind(head, 0) != 0) continue;
    const std::size_t at = line.find(" default ", head.size() - 1);
    if (at == std::string::npos) continue;
    const std::size_t from = at + 9, to = line.find(' ', from);
    line.replace(from, (to == std::string::npos ? line.size() : to) - from, value);
  }
  return lines;
}

// The whole answer as the program writes it, each line ended by a newline.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace quenfel::testing
