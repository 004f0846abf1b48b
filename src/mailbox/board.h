// The mailbox board as seen by the search templates.
#pragma once
#include <memory>

#include "mailbox/board/position.h"
#include "mailbox/eval/evaluate.h"
#include "mailbox/movegen/movegen.h"

namespace quenfel {

struct MailboxBoard {
  using Position = mailbox::Position;
  using Move = mailbox::Move;
  using UndoRecord = mailbox::UndoRecord;
  using NullUndo = mailbox::NullUndo;
  using MaterialTable = mailbox::MaterialTable;
  using PawnTable = mailbox::PawnTable;
  // Rank of a square from Us's side (0 = own back rank); squares are plain ints, so the
  // search reaches this through the traits rather than by argument-dependent lookup.
  template <int Us> static constexpr int relative_rank(int sq) { return mailbox::relative_rank<Us>(sq); }
  // The per-thread evaluation caches, empty.
  static std::unique_ptr<MaterialTable> new_material_table() { return mailbox::new_material_table(); }
  static std::unique_ptr<PawnTable> new_pawn_table() { return mailbox::new_pawn_table(); }
  // Fills the board's tables (squares, evaluation tables, keys) in the order they depend on
  // each other: once at start-up, before anything else of the board is used (init.cpp).
  static void init();
};

}  // namespace quenfel
