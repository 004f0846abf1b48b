#include "shell/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dev/perft.h"

namespace quenfel::shell {

namespace {

// Digits with an optional sign, as a 64-bit value saturated to +-2^62; nothing otherwise.
std::optional<std::int64_t> whole_number64(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  constexpr std::int64_t CAP = std::int64_t{1} << 62;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value >= CAP / 10 ? CAP : std::min(value * 10 + (text[i] - '0'), CAP);
  }
  return negative ? -value : value;
}

bool is_go_keyword(std::string_view t) {
  for (const char* k : {"depth", "wtime", "btime", "winc", "binc", "movestogo", "movetime", "infinite", "ponder",
                        "nodes", "mate", "searchmoves", "perft"})
    if (t == k) return true;
  return false;
}

}  // namespace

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

std::optional<int> whole_number(std::string_view text) {
  const auto v = whole_number64(text);
  if (!v) return std::nullopt;
  return static_cast<int>(std::clamp<std::int64_t>(*v, INT_MIN, INT_MAX));
}

std::optional<int> depth_word(std::string_view text, int low, int high) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  const auto v = whole_number64(text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return static_cast<int>(*v);
}

int perft_depth(const std::vector<std::string_view>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (tokens[i] == "perft")
      return i + 1 < tokens.size() ? depth_word(tokens[i + 1], 1, MAX_PERFT_DEPTH).value_or(0) : 0;
  return -1;
}

SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move,
                      std::vector<std::string_view>* searchmoves, int move_overhead, std::vector<std::string>* notes) {
  int wtime = -1, btime = -1, winc = -1, binc = -1, movestogo = -1, movetime = -1;
  int depth = INT_MAX, mate = 0;
  bool depth_given = false;
  SearchLimits limits;
  const std::size_t count = tokens.size();
  // A depth, node count, mate distance or move time that names no limit ends the search
  // after its first iteration.
  auto first_iteration_only = [&] {
    depth_given = true;
    depth = 1;
  };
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
    if (t == "depth" || t == "nodes" || t == "mate" || t == "movetime") {
      const bool has_value = i + 1 < count && !is_go_keyword(tokens[i + 1]);
      const auto value = has_value ? whole_number64(tokens[i + 1]) : std::nullopt;
      if (!value) {
        if (notes != nullptr) {
          const std::string_view v = has_value ? tokens[i + 1].substr(0, 64) : std::string_view{};
          notes->push_back(std::string(t) + (has_value ? " " + std::string(v) + " is not a whole number" : " has no value") +
                           ", the search ends after its first iteration");
        }
        first_iteration_only();
        continue;
      }
      if (*value <= 0) {
        first_iteration_only();
        continue;
      }
      const int v = static_cast<int>(std::min<std::int64_t>(*value, INT_MAX));
      if (t == "depth") {
        depth_given = true;
        depth = std::min(depth, v);
      } else if (t == "nodes") {
        limits.node_limit = static_cast<std::uint64_t>(*value);
      } else if (t == "mate") {
        mate = v;
      } else {
        movetime = v;
      }
      continue;
    }
    int* slot = t == "wtime"       ? &wtime
                : t == "btime"     ? &btime
                : t == "winc"      ? &winc
                : t == "binc"      ? &binc
                : t == "movestogo" ? &movestogo
                                   : nullptr;
    if (slot == nullptr || i + 1 >= count) continue;
    int value = parse_number(tokens[i + 1]);
    // A clock that has run below zero is an empty clock, not a missing one: the budget is 0
    // and the move comes after the first iteration, not after a search without end.
    if ((slot == &wtime || slot == &btime) && value < 0) value = 0;
    *slot = value;
  }
  const int time = white_to_move ? wtime : btime;
  const int inc = white_to_move ? winc : binc;
  limits.budget = time_budget(time, inc, movestogo, movetime, move_overhead);
  limits.depth_limited = depth_given;
  limits.depth_limit = depth_given ? depth : 0;
  limits.mate_limit = mate;
  return limits;
}

}  // namespace quenfel::shell
