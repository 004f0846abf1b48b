#include "shell/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quenfel::shell {

int parse_number(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT_MAX} + 1) value = std::int64_t{INT_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

namespace {

bool is_go_keyword(std::string_view t) {
  for (const char* k : {"depth", "wtime", "btime", "winc", "binc", "movestogo", "movetime", "infinite", "ponder",
                        "nodes", "mate", "searchmoves", "perft"})
    if (t == k) return true;
  return false;
}

// The leading digits as a count; text without digits, a sign and 0 read as 0 (none).
std::uint64_t parse_count(std::string_view text) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (UINT64_MAX - 9) / 10) return UINT64_MAX;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return value;
}

}  // namespace

int perft_depth(const std::vector<std::string_view>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (tokens[i] == "perft") return i + 1 < tokens.size() ? std::max(parse_number(tokens[i + 1]), 0) : 0;
  return -1;
}

SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move,
                      std::vector<std::string_view>* searchmoves, int move_overhead) {
  int depth = -1, wtime = -1, btime = -1, winc = -1, binc = -1, movestogo = -1, movetime = -1, mate = -1;
  SearchLimits limits;
  const std::size_t count = tokens.size();
  for (std::size_t i = 1; i < count; ++i) {
    std::string_view t = tokens[i];
    if (t == "infinite" || t == "ponder") {
      limits.wait_for_stop = true;
      continue;
    }
    if (t == "searchmoves") {
      // The moves run up to the next keyword.
      while (i + 1 < count && !is_go_keyword(tokens[i + 1])) {
        if (searchmoves != nullptr) searchmoves->push_back(tokens[i + 1]);
        ++i;
      }
      continue;
    }
    if (t == "nodes") {
      if (i + 1 < count) limits.node_limit = parse_count(tokens[i + 1]);
      continue;
    }
    int* slot = t == "depth"       ? &depth
                : t == "wtime"     ? &wtime
                : t == "btime"     ? &btime
                : t == "winc"      ? &winc
                : t == "binc"      ? &binc
                : t == "movestogo" ? &movestogo
                : t == "movetime"  ? &movetime
                : t == "mate"      ? &mate
                                   : nullptr;
    if (slot == nullptr || i + 1 >= count) continue;
    int value = parse_number(tokens[i + 1]);
    // A clock that has run below zero is an empty clock, not a missing one: the budget is 0
    // and the move comes after the first iteration, not after a search without end. A
    // negative time per move likewise.
    if ((slot == &wtime || slot == &btime || slot == &movetime) && value < 0) value = 0;
    *slot = value;
  }
  int time = white_to_move ? wtime : btime;
  int inc = white_to_move ? winc : binc;
  limits.budget = time_budget(time, inc, movestogo, movetime, move_overhead);
  limits.depth_limited = depth >= 0;
  limits.depth_limit = std::max(depth, 0);
  limits.mate_limit = std::max(mate, 0);
  return limits;
}

}  // namespace quenfel::shell
