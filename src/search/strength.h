// Playing strength below the full: UCI_LimitStrength with UCI_Elo. A level is a number of
// nodes a move may take and a random bonus of up to `noise` centipawns for each root move,
// drawn once per search from the position's key, so that the same position and setting
// always give the same move. Fewer nodes see less deep; the bonus makes the engine choose
// now and then a move that is a little (at the weakest levels, clearly) worse than its best.
//
// The Elo scale is that of Stockfish's own UCI_LimitStrength levels, measured in games at
// 10 s + 0.1 s (tools/play/levels.mjs makes the table again).
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel {

struct StrengthLevel {
  std::uint64_t nodes = 0;  // nodes of all threads a move may take; 0 = no limit
  int noise = 0;            // largest random bonus of a root move, centipawns (internal units)
};

// The engine's level on a continuous scale from 0 (weakest) to LEVEL_MAX, in hundredths.
inline constexpr int LEVEL_MAX = 2000;

// Nodes and noise of a level (hundredths): the nodes double every 125 hundredths from 32 at
// level 0; the noise falls from 300 at level 0 to none at level 10.
constexpr StrengthLevel strength_of_level(int level) {
  if (level < 0) level = 0;
  if (level > LEVEL_MAX) level = LEVEL_MAX;
  StrengthLevel s;
  // 32 * 2^(level / 125), by whole doublings and a linear step within one.
  const int doublings = level / 125;
  const int part = level % 125;
  const std::uint64_t low = std::uint64_t{32} << doublings;
  s.nodes = low + low * static_cast<std::uint64_t>(part) / 125;
  s.noise = level >= 1000 ? 0 : 300 * (1000 - level) / 1000;
  return s;
}

// The measured mapping from UCI_Elo to a level: pairs of (Elo, level), Elo increasing; an
// Elo between two is interpolated linearly.
struct EloPoint {
  int elo;
  int level;
};
inline constexpr EloPoint ELO_TABLE[] = {
    {1350, 677},
    {1400, 729},
    {1450, 740},
    {1500, 791},
    {1550, 811},
    {1600, 847},
    {1650, 874},
    {1700, 900},
    {1750, 947},
    {1800, 1012},
    {1850, 1081},
    {1900, 1334},
    {1950, 1523},
    {2000, 1572},
    {2050, 1751},
    {2100, 1842},
};

// The range of UCI_Elo: from the lowest level of the ruler to the rating of full strength.
inline constexpr int ELO_MIN = ELO_TABLE[0].elo;
inline constexpr int ELO_MAX = ELO_TABLE[sizeof(ELO_TABLE) / sizeof(ELO_TABLE[0]) - 1].elo;

constexpr int level_of_elo(int elo) {
  constexpr int n = sizeof(ELO_TABLE) / sizeof(ELO_TABLE[0]);
  if (elo <= ELO_TABLE[0].elo) return ELO_TABLE[0].level;
  for (int i = 1; i < n; ++i) {
    if (elo <= ELO_TABLE[i].elo) {
      const EloPoint a = ELO_TABLE[i - 1], b = ELO_TABLE[i];
      return a.level + (b.level - a.level) * (elo - a.elo) / (b.elo - a.elo);
    }
  }
  return ELO_TABLE[n - 1].level;
}

constexpr StrengthLevel strength_of_elo(int elo) { return strength_of_level(level_of_elo(elo)); }

// Bits that look random, from a seed and a value mixed into it (the finaliser of splitmix64).
constexpr std::uint64_t mixed_bits(std::uint64_t seed, std::uint64_t value) {
  std::uint64_t x = seed ^ (value * 0x9E3779B97F4A7C15ull);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

// The bonus of one root move: a value 0..noise from the search's seed and the move's bits.
constexpr int root_bonus(std::uint64_t seed, std::uint32_t move, int noise) {
  if (noise <= 0) return 0;
  return static_cast<int>(mixed_bits(seed, move) % static_cast<std::uint64_t>(noise + 1));
}

}  // namespace quenfel
