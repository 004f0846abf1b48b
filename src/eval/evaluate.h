// Evaluation on the mailbox board: the per-thread material and pawn caches, the full
// position evaluation, static exchange evaluation and the endgame win-chance test.
#pragma once
#include <cstdint>
#include <memory>

#include "board/position.h"

namespace quenfel::mailbox {

struct MaterialEntry {
  std::uint32_t key_lo;
  std::uint32_t key_hi;
  std::int16_t mg;
  std::int16_t eg;
  std::int16_t phase;
  std::uint8_t flags;
  std::uint8_t white_scale;
  std::uint8_t black_scale;
};

struct MaterialTable {
  static constexpr int SIZE = 1 << 17;
  MaterialEntry entries[SIZE];
};

struct PawnEntry {
  std::uint32_t key_lo;
  std::uint32_t key_hi;
  std::int16_t mg;
  std::int16_t eg;
  std::uint8_t white_passer_count;
  std::uint8_t black_passer_count;
  std::uint8_t white_passers[8];
  std::uint8_t black_passers[8];
  std::uint8_t white_home_pawns;
  std::uint8_t black_home_pawns;
};

struct PawnTable {
  static constexpr int SIZE = 1 << 17;
  PawnEntry entries[SIZE];
};

// Zero-filled tables, allocated once per search context.
std::unique_ptr<MaterialTable> new_material_table();
std::unique_ptr<PawnTable> new_pawn_table();

// White's point of view; the lazy exit uses the window (alpha, beta), also from White's view.
int evaluate(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta);

// Static exchange evaluation of a move of the side to move (Us), in SeeValue units.
template <int Us> int see(const Position& pos, Move m);
inline constexpr auto see_white = see<WHITE>;
inline constexpr auto see_black = see<BLACK>;

template <int Us> bool recapture_gains(const Position& pos, Move m);
template <int Us> bool passer_push(const Position& pos, Move m);
template <int Us> bool safe_push7(const Position& pos, Move m);
template <int Us> bool capture_ok(const Position& pos, Move m);  // the good-capture test

// Bit 8: White may still win; bit 16: Black may still win (24 = no knowledge, 0 = dead draw).
int can_win(const Position& pos);

}  // namespace quenfel::mailbox
