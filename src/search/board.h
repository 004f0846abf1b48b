// What the search, the move picker, the shell and the tools need of a board: the contract
// between the code written once (templates over a board B) and the two boards. A board is
// a traits struct B naming its types, with free functions over B::Position and B::Move that
// argument-dependent lookup finds in the board's namespace. A board that lacks a piece fails
// to compile with the name of the missing requirement.
//
// The colour-dependent routines are templates on the side (Us = WHITE or BLACK); each
// requirement below is checked for both twins.
#pragma once
#include <concepts>
#include <cstdint>
#include <memory>

#include "core/fen_fields.h"
#include "core/types.h"

namespace quenfel {

// The traits: types and the per-thread caches.
template <class B>
concept BoardTraits = requires {
  typename B::Position;
  typename B::Move;
  typename B::UndoRecord;
  typename B::NullUndo;
  typename B::MaterialTable;
  typename B::PawnTable;
  // Rank of a square from a side's point of view, 0 (own back rank) .. 7.
  { B::template relative_rank<WHITE>(0) } -> std::same_as<int>;
  { B::template relative_rank<BLACK>(0) } -> std::same_as<int>;
  // Fresh, empty evaluation caches of one thread.
  { B::new_material_table() } -> std::same_as<std::unique_ptr<typename B::MaterialTable>>;
  { B::new_pawn_table() } -> std::same_as<std::unique_ptr<typename B::PawnTable>>;
  B::init();  // fills the board's tables, once at start-up before anything else of it is used
};

// The move word: a value type whose value-initialised state Move{} is no move, with the
// accessors the search orders and prunes by, and a 32-bit image for the table.
template <class B>
concept BoardMove = std::regular<typename B::Move> && requires(typename B::Move m) {
  { from_sq(m) } -> std::same_as<int>;
  { to_sq(m) } -> std::same_as<int>;
  { moving_type(m) } -> std::same_as<int>;     // PAWN .. KING
  { captured_code(m) } -> std::same_as<int>;   // the piece code taken, 0 for none
  { promotion_type(m) } -> std::same_as<int>;  // KNIGHT .. QUEEN, 0 for none
  { is_capture(m) } -> std::same_as<bool>;
  { is_tactical(m) } -> std::same_as<bool>;    // a capture or a promotion
  // The helpers' pre-order of move lists sorts by this key (origin and destination).
  { preorder_key(m) } -> std::convertible_to<std::uint32_t>;
  { static_cast<std::uint32_t>(m) };
  { static_cast<typename B::Move>(std::uint32_t{}) };
};

// The position as a whole: the fields the draw rules and the shell read, keys, set-up,
// text, the evaluation.
template <class B>
concept BoardPosition = requires(typename B::Position& pos, const typename B::Position& cpos, typename B::Move m,
                                 typename B::Move* list, const typename B::Move* clist, typename B::MaterialTable& mt,
                                 typename B::PawnTable& pt, char* text, const char* field,
                                 fen_fields::FenReport& report, const char* notes[5]) {
  { cpos.sideToMove } -> std::convertible_to<int>;  // WHITE or BLACK
  { cpos.rule50 } -> std::convertible_to<int>;      // plies since the last capture or pawn move
  { cpos.ply } -> std::convertible_to<int>;         // entries of keyHistory
  { cpos.keyHistory[0] } -> std::convertible_to<Key>;
  { full_key(cpos) } -> std::same_as<Key>;
  // Index into the 12 x 64 ordering tables of the piece on the origin and the destination.
  { history_index(cpos, m) } -> std::same_as<int>;
  set_start_position(pos);
  recompute_position(pos);  // the derived data and keys from the board
  trim_history(pos, 0);
  // The last argument: castling rights by rook file as well (Chess960).
  { read_fen(pos, field, field, field, field, field, report, true) } -> std::same_as<bool>;
  { read_fen(pos, field, field, field, field) } -> std::same_as<bool>;
  { position_problem(cpos) } -> std::convertible_to<const char*>;
  { drop_impossible_rights(pos, notes) } -> std::same_as<int>;
  // The last argument: castling as the king taking its own rook (Chess960).
  move_to_text(text, m, true);
  line_to_text(clist, 0, text, true);
  // White's point of view; the window (alpha, beta) allows a lazy exit.
  { evaluate(cpos, mt, pt, 0, 0) } -> std::same_as<int>;
  // Bit WHITE: White may still win, bit BLACK: Black may; 0 is a dead draw.
  { can_win(cpos) } -> std::same_as<int>;
};

// The routines of one side to move (Us), or of the attacking side.
template <class B, int Us>
concept BoardSide = requires(typename B::Position& pos, const typename B::Position& cpos, typename B::Move m,
                             typename B::Move* list, typename B::UndoRecord& undo, const typename B::UndoRecord& cundo,
                             typename B::NullUndo& nundo, const typename B::NullUndo& cnundo, int sq) {
  { side<Us>(cpos).officerCount } -> std::convertible_to<int>;  // knights, bishops, rooks, queens
  { side<Us>(cpos).pawnCount } -> std::convertible_to<int>;
  { side<Us>(cpos).knightCount } -> std::convertible_to<int>;
  { side<Us>(cpos).bishopCount } -> std::convertible_to<int>;
  { side<Us>(cpos).rookCount } -> std::convertible_to<int>;
  { side<Us>(cpos).queenCount } -> std::convertible_to<int>;
  { side<Us>(cpos).kingSquare } -> std::convertible_to<int>;
  // Generators: pseudo-legal captures (with promotions) and quiet moves, the legal evasions
  // when in check, quiet checking moves, the whole legal list. Each returns the count.
  { gen_captures<Us>(cpos, list) } -> std::same_as<int>;
  { gen_quiets<Us>(cpos, list) } -> std::same_as<int>;
  { gen_evasions<Us>(cpos, list) } -> std::same_as<int>;
  { gen_quiet_checks<Us>(pos, list) } -> std::same_as<int>;
  { legal_moves<Us>(pos, list) } -> std::same_as<int>;
  // A stored move (killer) pseudo-legal here; a move exactly as the generators would make it.
  { move_valid<Us>(cpos, m) } -> std::same_as<bool>;
  { move_generated<Us>(cpos, m) } -> std::same_as<bool>;
  { pseudo_legal_is_legal<Us>(pos, m) } -> std::same_as<bool>;
  { gives_check<Us>(pos, m) } -> std::same_as<int>;  // 1 or 0 (as a bool it costs the search more)
  { attacked_by<Us>(cpos, sq) } -> std::same_as<bool>;
  { in_check<Us>(cpos) } -> std::same_as<bool>;
  make_move<Us>(pos, undo, m);
  unmake_move<Us>(pos, cundo, m);
  { key_after<Us>(cpos, m) } -> std::same_as<Key>;  // the key after m, for prefetching
  make_null_move<Us>(pos, nundo);
  unmake_null_move<Us>(pos, cnundo);
  // Exchange evaluation and the tests the picker and the extensions use.
  { see<Us>(cpos, m) } -> std::same_as<int>;
  { capture_ok<Us>(cpos, m) } -> std::same_as<bool>;
  { recapture_gains<Us>(cpos, m) } -> std::same_as<bool>;
  { safe_push7<Us>(cpos, m) } -> std::same_as<bool>;
  { passer_push<Us>(cpos, m) } -> std::same_as<bool>;
};

template <class B>
concept SearchBoard = BoardTraits<B> && BoardMove<B> && BoardPosition<B> && BoardSide<B, WHITE> && BoardSide<B, BLACK>;

}  // namespace quenfel
