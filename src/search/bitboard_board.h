// The bitboard board as seen by the search templates.
#pragma once
#include <memory>

#include "board/bitboard/notation.h"
#include "board/bitboard/position.h"
#include "eval/bitboard/evaluate.h"
#include "movegen/bitboard/movegen.h"

namespace quenfel {

struct BitboardBoard {
  using Position = bitboard::Position;
  using Move = bitboard::Move;
  using UndoRecord = bitboard::UndoRecord;
  using NullUndo = bitboard::NullUndo;
  using MaterialTable = bitboard::MaterialTable;
  using PawnTable = bitboard::PawnTable;
  static constexpr const char* ENGINE_NAME = "quenfel64";
  static constexpr bool MULTIPV = false;
  // Input and clock are looked at every 10000 nodes, as in quenfel32: at 100000 nodes a
  // search short of time (or a ponder search told ponderhit) overran each move by up to
  // 100000 nodes of its time, which fast games under load could not afford.
  static constexpr int POLL_INTERVAL = 10000;
  // Rank of a square from Us's side (0 = own back rank); squares are plain ints, so the
  // search reaches this through the traits rather than by argument-dependent lookup.
  template <int Us> static constexpr int relative_rank(int sq) { return bitboard::relative_rank<Us>(sq); }
  // The per-thread evaluation caches, empty.
  static std::unique_ptr<MaterialTable> new_material_table() { return bitboard::new_material_table(); }
  static std::unique_ptr<PawnTable> new_pawn_table() { return bitboard::new_pawn_table(); }
};

}  // namespace quenfel
