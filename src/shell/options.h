// The engine's options, each written once here: its name, type, range and default, where its
// value is kept, in which dialect it is offered, and what setting it does beyond keeping the
// value. The uci listing, setoption and the values at start-up all read this table.
#pragma once
#include "search/context.h"
#include "search/strength.h"
#include "search/tt.h"
#include "shell/dialect.h"

namespace quenfel::shell {

// The values in force, written by the command loop only.
struct Options {
  int hash_size;
  int thread_count;
  int multipv_count;
  bool ponder;  // read only by the uci listing, which shows it where the dialect keeps it
  bool chess960;
  int move_overhead;
  bool limit_strength;
  int elo;
  bool show_wdl;
  bool natural_pace;

  Options();  // every option at its default
};

enum class OptionType { SPIN, CHECK, BUTTON };

// What setting an option does besides keeping its value.
enum class OptionEffect {
  NONE,
  NEW_TABLE,  // the table is allocated anew at the size (the value is kept only if it can be)
  NEW_GAME,   // a button: empties what ucinewgame empties
  THREAD_COUNT,  // says so when the system runs fewer threads than that
};

struct UciOption {
  const char* name;
  OptionType type;
  int default_value = 0;  // a check's: 0 false, 1 true
  int min = 0;
  int max = 0;
  int Options::*spin = nullptr;   // where a spin's value is kept
  bool Options::*check = nullptr;  // where a check's value is kept
  // Offered only in the dialects that have this (none: in every dialect).
  bool Dialect::*offered_if = nullptr;
  // Kept only in the dialects that have this; elsewhere setting it does nothing and the
  // listing shows the default.
  bool Dialect::*kept_if = nullptr;
  OptionEffect effect = OptionEffect::NONE;

  constexpr int clamp(int v) const { return v < min ? min : v > max ? max : v; }
  constexpr bool offered(const Dialect& d) const { return offered_if == nullptr || d.*offered_if; }
  constexpr bool kept(const Dialect& d) const { return kept_if == nullptr || d.*kept_if; }
};

// In the order of the uci listing.
inline constexpr UciOption OPTIONS[] = {
    // MiB of transposition table, at most
    {.name = "Hash", .type = OptionType::SPIN, .default_value = 16, .min = TransTable::MIN_MB,
     .max = TransTable::MAX_MB, .spin = &Options::hash_size, .effect = OptionEffect::NEW_TABLE},
    // the main thread and its helpers
    {.name = "Threads", .type = OptionType::SPIN, .default_value = 1, .min = 1, .max = MAX_THREADS,
     .spin = &Options::thread_count, .effect = OptionEffect::THREAD_COUNT},
    // lines searched and reported
    {.name = "MultiPV", .type = OptionType::SPIN, .default_value = 1, .min = 1, .max = MAX_LINES,
     .spin = &Options::multipv_count, .offered_if = &Dialect::multipv},
    // only shown to the GUI: pondering itself is driven by go ponder
    {.name = "Ponder", .type = OptionType::CHECK, .default_value = 1, .check = &Options::ponder,
     .kept_if = &Dialect::ponder_kept},
    // FEN rights by rook file, castling written as the king taking its rook
    {.name = "UCI_Chess960", .type = OptionType::CHECK, .default_value = 0, .check = &Options::chess960},
    // ms kept back from the clock for the lag of the GUI or the network
    {.name = "Move Overhead", .type = OptionType::SPIN, .default_value = 0, .min = 0, .max = 5000,
     .spin = &Options::move_overhead},
    // empties what ucinewgame empties
    {.name = "Clear Hash", .type = OptionType::BUTTON, .effect = OptionEffect::NEW_GAME},
    // play at UCI_Elo
    {.name = "UCI_LimitStrength", .type = OptionType::CHECK, .default_value = 0, .check = &Options::limit_strength},
    // the level, on Stockfish's scale
    {.name = "UCI_Elo", .type = OptionType::SPIN, .default_value = ELO_MIN, .min = ELO_MIN, .max = ELO_MAX,
     .spin = &Options::elo},
    // win/draw/loss chances beside each score
    {.name = "UCI_ShowWDL", .type = OptionType::CHECK, .default_value = 0, .check = &Options::show_wdl},
    // a level on a clock gives its move no sooner than a share of full strength's time for it
    {.name = "Natural Pace", .type = OptionType::CHECK, .default_value = 1, .check = &Options::natural_pace},
};

inline Options::Options() {
  for (const UciOption& o : OPTIONS) {
    if (o.spin != nullptr) this->*o.spin = o.default_value;
    if (o.check != nullptr) this->*o.check = o.default_value != 0;
  }
}

}  // namespace quenfel::shell
