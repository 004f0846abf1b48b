// The bitboard board as seen by the search templates.
#pragma once
#include <memory>

#include "bitboard/board/position.h"
#include "bitboard/eval/evaluate.h"
#include "bitboard/movegen/movegen.h"

namespace quenfel {

struct BitboardBoard {
  using Position = bitboard::Position;
  using Move = bitboard::Move;
  using UndoRecord = bitboard::UndoRecord;
  using NullUndo = bitboard::NullUndo;
  using MaterialTable = bitboard::MaterialTable;
  using PawnTable = bitboard::PawnTable;
  // Rank of a square from Us's side (0 = own back rank); squares are plain ints, so the
  // search reaches this through the traits rather than by argument-dependent lookup.
  template <int Us> static constexpr int relative_rank(int sq) { return bitboard::relative_rank<Us>(sq); }
  // The per-thread evaluation caches, empty.
  static std::unique_ptr<MaterialTable> new_material_table() { return bitboard::new_material_table(); }
  static std::unique_ptr<PawnTable> new_pawn_table() { return bitboard::new_pawn_table(); }
  // Fills the board's tables (squares, bitboards, evaluation tables, keys) in the order they
  // depend on each other: once at start-up, before anything else of the board is used
  // (init.cpp).
  static void init();
};

}  // namespace quenfel
