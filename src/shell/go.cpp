#include "shell/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "dev/perft.h"
#include "shell/shown.h"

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

namespace {

// The words that take a value, each read by the same rule (see parse_go).
enum ValueWord { DEPTH, NODES, MATE, MOVETIME, WTIME, BTIME, WINC, BINC, MOVESTOGO, VALUE_WORDS };
constexpr const char* VALUE_WORD_TEXT[VALUE_WORDS] = {"depth", "nodes", "mate", "movetime", "wtime",
                                                      "btime", "winc",  "binc", "movestogo"};

int value_word(std::string_view t) {
  for (int w = 0; w < VALUE_WORDS; ++w)
    if (t == VALUE_WORD_TEXT[w]) return w;
  return -1;
}

// What a missing or bad value of the word means, as its note says it.
const char* bad_value_effect(int word) {
  switch (word) {
    case WTIME:
    case BTIME: return "it counts as an empty clock";
    case WINC:
    case BINC: return "it counts as no increment";
    case MOVESTOGO: return "it counts as not given";
    default: return "the search ends after its first iteration";
  }
}

// How often a word was given, and the number its last value holds (nothing when that value
// was missing or not a whole number).
struct Given {
  int times = 0;
  std::optional<std::int64_t> value;
};

}  // namespace

SearchLimits parse_go(const std::vector<std::string_view>& tokens, bool white_to_move,
                      std::vector<std::string_view>* searchmoves, int move_overhead, std::vector<std::string>* notes) {
  SearchLimits limits;
  Given given[VALUE_WORDS];
  int order[VALUE_WORDS];  // the words in the order of their first appearance
  int words_seen = 0;
  // The notes on bad values, with the position of each, so that an earlier bad value of a
  // word given again is named without an effect it does not have.
  struct BadValue { int word; int occurrence; std::string text; };
  std::vector<BadValue> bad;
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
    const int w = value_word(t);
    if (w < 0) continue;
    Given& g = given[w];
    if (g.times++ == 0) order[words_seen++] = w;
    // A word that follows is read as a word, and so is any text that is no whole number.
    const bool has_value = i + 1 < count && !is_go_keyword(tokens[i + 1]);
    g.value = has_value ? whole_number64(tokens[i + 1]) : std::nullopt;
    if (g.value) {
      ++i;
      continue;
    }
    std::string text(t);
    if (has_value) {
      text += ' ';
      text += shown(tokens[i + 1]);
      text += " is not a whole number";
    } else {
      text += " has no value";
    }
    bad.push_back({w, g.times, std::move(text)});
  }
  if (notes != nullptr) {
    for (BadValue& b : bad) {
      // Only the last value of a word counts.
      if (b.occurrence == given[b.word].times) {
        b.text += ", ";
        b.text += bad_value_effect(b.word);
      }
      notes->push_back(std::move(b.text));
    }
    for (int k = 0; k < words_seen; ++k) {
      const Given& g = given[order[k]];
      if (g.times < 2) continue;
      std::string note(VALUE_WORD_TEXT[order[k]]);
      note += g.times == 2 ? " given twice" : " given " + std::to_string(g.times) + " times";
      note += g.value ? ", the last value (" + std::to_string(*g.value) + ") counts" : ", the last one counts";
      notes->push_back(std::move(note));
    }
  }
  // A depth, node count, mate distance or move time of zero or below, missing or not a whole
  // number ends the search after its first iteration.
  bool first_iteration_only = false;
  auto limit = [&](int w) -> std::int64_t {
    const Given& g = given[w];
    if (g.times == 0) return 0;
    if (!g.value || *g.value <= 0) {
      first_iteration_only = true;
      return 0;
    }
    return *g.value;
  };
  auto to_int = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
  const std::int64_t depth = limit(DEPTH);
  limits.node_limit = static_cast<std::uint64_t>(limit(NODES));
  limits.mate_limit = to_int(limit(MATE));
  const std::int64_t movetime = limit(MOVETIME);
  // A clock that has run below zero, or whose value is missing or no whole number, is an
  // empty clock, not a missing one: the budget is 0 and the move comes after the first
  // iteration, not after a search without end. A bad increment or move count is none.
  auto clock = [&](int w) {
    const Given& g = given[w];
    if (g.times == 0) return -1;
    return g.value ? std::max(to_int(*g.value), 0) : 0;
  };
  auto optional_value = [&](int w) { return given[w].value ? to_int(*given[w].value) : -1; };
  const int time = clock(white_to_move ? WTIME : BTIME);
  const int inc = optional_value(white_to_move ? WINC : BINC);
  limits.budget =
      time_budget(time, inc, optional_value(MOVESTOGO), movetime > 0 ? to_int(movetime) : -1, move_overhead);
  limits.depth_limited = depth > 0 || first_iteration_only;
  limits.depth_limit = first_iteration_only ? 1 : depth > 0 ? to_int(depth) : 0;
  return limits;
}

}  // namespace quenfel::shell
