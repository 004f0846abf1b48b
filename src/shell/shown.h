// A word of the input as the engine's notes repeat it: at most its first SHOWN_LENGTH
// characters, so that a note stays one short line whatever the input held.
#pragma once
#include <cstddef>
#include <string_view>

namespace quenfel::shell {

inline constexpr std::size_t SHOWN_LENGTH = 64;

constexpr std::string_view shown(std::string_view word) { return word.substr(0, SHOWN_LENGTH); }

// The length of shown(word), for printf's "%.*s" with word.data().
constexpr int shown_length(std::string_view word) { return static_cast<int>(shown(word).size()); }

}  // namespace quenfel::shell
