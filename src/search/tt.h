// The transposition table shared by all search threads. Buckets of four overlapping
// entries, two independent bounds per entry, aging by generation. No locks: every word of
// an entry is a relaxed atomic, so concurrent probes and stores are defined; an entry read
// while another thread writes it may mix fields of two stores, which the search tolerates
// (the hash move is validated before it is played).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/types.h"

namespace quenfel {

// What a probe of the search sees: the stored bounds (node-relative form) with their depths.
struct TTProbe {
  std::uint32_t move = 0;
  int lower = -MATE;
  int upper = MATE;
  int move_depth = 0;
  int lower_depth = 0;
  int upper_depth = 0;
  int max_depth = 0;
  int age = 0;
};

class TransTable {
 public:
  TransTable() = default;
  ~TransTable();
  TransTable(const TransTable&) = delete;
  TransTable& operator=(const TransTable&) = delete;

  // The sizes a table may be given, in MiB (a size outside is taken as the nearest).
  static constexpr int MIN_MB = 16;
  static constexpr int MAX_MB = 512;
  static constexpr int clamp_mb(int mb) { return mb < MIN_MB ? MIN_MB : mb > MAX_MB ? MAX_MB : mb; }
  // Entries of the table for a Hash value in MiB, clamped to that range: a power of
  // two (the bucket index is the key's low bits), the largest for which it and the 4 entries
  // more that keep the last bucket's overlap inside the array fit in that many MiB.
  static std::size_t entries_for(int hash_mb);
  // Sizes the table for a Hash value, clears it and resets the generation. When the memory
  // cannot be had, the old table stays as it was and false is returned.
  bool allocate(int hash_mb);
  void free();
  // Empties every entry and sets the generation back to 0.
  void clear();
  // Only the main thread (index 3) advances the generation.
  void new_generation(int thread_index);

  // Store or merge a result. lower -MATE (or below) means no lower bound, upper MATE (or
  // above) no upper bound; mate scores in node-relative form.
  void store(Key key, std::uint32_t move, int depth, int lower, int upper);
  // The search's probe: true on a hit, which also refreshes the entry's age.
  bool probe(Key key, TTProbe& out);
  // The stored move of the position's entry, 0 when there is none; the age is left alone.
  std::uint32_t probe_move(Key key) const;
  // Asks for the cache lines of key's bucket ahead of its probe.
  void prefetch(Key key) const {
    if (entries_ == nullptr) return;
    const Entry* bucket = entries_ + (static_cast<std::uint32_t>(key) & mask_);
    __builtin_prefetch(bucket);
    __builtin_prefetch(reinterpret_cast<const char*>(bucket + BUCKET) - 1);
  }
  // Per mille of the first entries that the current generation has stored or found.
  int hashfull() const;
  // Reads the entry at an array index (tests and diagnostics).
  TTProbe entry_at(std::size_t index) const;

  // (generation - g) mod 256: how many generations ago an entry of age g was touched.
  int AgeDistance(int g) const { return (generation() - g) & 255; }
  int generation() const { return generation_.load(std::memory_order_relaxed); }
  std::size_t entry_count() const { return count_; }
  std::size_t mask() const { return mask_; }
  bool allocated() const { return entries_ != nullptr; }

 private:
  static constexpr int BUCKET = 4;  // entries a key may occupy, from its index on
  static constexpr std::size_t HASHFULL_SAMPLE = 1000;

  // lock: the full 64-bit key. data: move | lower << 32 | upper << 48 (16-bit two's
  // complement). info: move_depth | lower_depth << 8 | upper_depth << 16 | max_depth << 24
  // | age << 32.
  struct Entry {
    std::atomic<std::uint64_t> lock{0};
    std::atomic<std::uint64_t> data{0};
    std::atomic<std::uint64_t> info{0};
  };

  Entry* find(Key key) const;

  Entry* entries_ = nullptr;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  std::atomic<int> generation_{0};
};

// Move words go into the table as their 32-bit pattern.
template <class Move> constexpr std::uint32_t tt_move_bits(Move m) { return static_cast<std::uint32_t>(m); }
template <class Move> constexpr Move tt_move_from_bits(std::uint32_t bits) { return static_cast<Move>(bits); }

}  // namespace quenfel
