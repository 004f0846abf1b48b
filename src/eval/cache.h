// The per-thread evaluation caches (material and pawn structure): one entry per slot, the
// slot chosen by the low bits of a 64-bit key, a miss computes the entry and overwrites the
// slot. The boards give their entries `holds(key)`; the fill writes the key with the rest.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel::eval {

// The shelter of each side's king (evaluate_flow.h) at the square it was last computed for,
// kept in the pawn entry: it reads only the pawns and the king's square, and the king seldom
// moves while the pawns stand. Square -1: not computed under this pawn structure.
struct ShelterMemo {
  std::int16_t square[2] = {-1, -1};  // White, Black
  std::int16_t value[2] = {0, 0};
};

// The two ways a board keeps the key of an entry: in two halves compared in two steps, or
// whole, compared in one.
struct KeyHalves {
  std::uint32_t key_lo;
  std::uint32_t key_hi;
  bool holds(Key key) const {
    return key_lo == static_cast<std::uint32_t>(key) && key_hi == static_cast<std::uint32_t>(key >> 32);
  }
  void set_key(Key key) {
    key_lo = static_cast<std::uint32_t>(key);
    key_hi = static_cast<std::uint32_t>(key >> 32);
  }
};
struct WholeKey {
  Key key;
  bool holds(Key k) const { return key == k; }
  void set_key(Key k) { key = k; }
};

template <class Entry, int Bits> struct Cache {
  static constexpr int SIZE = 1 << Bits;
  Entry entries[SIZE];

  Cache() { clear(); }
  // Empties every slot. An empty slot holds the key of another slot (i ^ 1 in slot i), so no
  // probe can match it and every entry read is one the fill wrote. (A zero key would not do:
  // bare kings have material key 0, a board without pawns pawn key 0.)
  void clear() {
    for (int i = 0; i < SIZE; ++i) {
      entries[i] = Entry{};
      entries[i].set_key(static_cast<Key>(i ^ 1));
    }
  }
  Entry& slot(Key key) { return entries[key & (SIZE - 1)]; }
  // The entry of key, filled by fill(entry) when the slot holds another.
  template <class Fill> Entry& probe(Key key, Fill&& fill) {
    Entry& e = slot(key);
    if (!e.holds(key)) fill(e);
    return e;
  }
};

}  // namespace quenfel::eval
