// The engine's options, each declared once with its name, range and default: the uci
// listing, the clamping of setoption and the transposition table's own sizing all read them.
#pragma once

namespace quenfel {

struct SpinOption {
  const char* name;
  int default_value;
  int min;
  int max;
  constexpr int clamp(int v) const { return v < min ? min : v > max ? max : v; }
};

struct CheckOption {
  const char* name;
  bool default_value;
};

// A button has no value: "setoption name N" with the name alone presses it.
struct ButtonOption {
  const char* name;
};
inline constexpr ButtonOption CLEAR_HASH_OPTION{"Clear Hash"};  // empties what ucinewgame empties

inline constexpr SpinOption HASH_OPTION{"Hash", 16, 16, 512};     // MiB of transposition table, at most
inline constexpr SpinOption THREADS_OPTION{"Threads", 1, 1, 4};   // the main thread and its helpers
inline constexpr SpinOption MULTIPV_OPTION{"MultiPV", 1, 1, 8};   // lines searched and reported (quenfel32)
inline constexpr CheckOption PONDER_OPTION{"Ponder", true};       // only shown to the GUI
inline constexpr CheckOption CHESS960_OPTION{"UCI_Chess960", false};  // FEN rights by rook file, castling as king takes rook
inline constexpr SpinOption MOVE_OVERHEAD_OPTION{"Move Overhead", 0, 0, 5000};  // ms kept back from the clock for lag

// The values in force, written by the command loop only.
struct Options {
  int hash_size = HASH_OPTION.default_value;
  int thread_count = THREADS_OPTION.default_value;
  int multipv_count = MULTIPV_OPTION.default_value;
  bool ponder = PONDER_OPTION.default_value;
  bool chess960 = CHESS960_OPTION.default_value;
  int move_overhead = MOVE_OVERHEAD_OPTION.default_value;
};

}  // namespace quenfel
