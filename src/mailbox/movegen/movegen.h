// Move generation on the mailbox board: attack and check tests, pseudo-legal generators,
// legal lists, check evasions, quiet checking moves and validation of stored moves.
// Every colour-dependent routine is one template on the side to move (Us) with the
// white and black twin names as aliases.
#pragma once
#include "core/fen.h"
#include "core/stored_move.h"
#include "mailbox/board/position.h"

namespace quenfel::mailbox {

// True when a piece of colour By attacks square s (the content of s itself is not looked at).
template <int By> bool attacked_by(const Position& pos, int s);

// 1 when the move of the side to move (Us) checks the enemy king. Promotions, castling and
// en passant are made, tested and unmade (the position is left as it was).
template <int Us> int gives_check(Position& pos, Move m);

// True when a pawn of colour Us on square s would be passed.
template <int Us> bool pawn_passed(const Position& pos, int s);

bool list_contains(int count, int value, const int* list);

// Pseudo-legal generators; each returns the number of moves written to list (room for 256).
template <int Us> int gen_captures(const Position& pos, Move* list);  // captures, promotions, en passant
template <int Us> int gen_quiets(const Position& pos, Move* list);    // the rest, castling included
template <int Us> int gen_all(const Position& pos, Move* list);       // both, interleaved
template <int Us> int legal_moves(Position& pos, Move* list);         // gen_all less the illegal ones
template <int Us> int gen_evasions(const Position& pos, Move* list);  // side to move in check: legal moves
template <int Us> int gen_quiet_checks(Position& pos, Move* list);    // quiet moves giving check
// The twins by name.
inline constexpr auto gen_white_captures = gen_captures<WHITE>;
inline constexpr auto gen_black_captures = gen_captures<BLACK>;
inline constexpr auto gen_white_quiets = gen_quiets<WHITE>;
inline constexpr auto gen_black_quiets = gen_quiets<BLACK>;
inline constexpr auto gen_white_all = gen_all<WHITE>;
inline constexpr auto gen_black_all = gen_all<BLACK>;
inline constexpr auto legal_white_moves = legal_moves<WHITE>;
inline constexpr auto legal_black_moves = legal_moves<BLACK>;
inline constexpr auto gen_white_evasions = gen_evasions<WHITE>;
inline constexpr auto gen_black_evasions = gen_evasions<BLACK>;
inline constexpr auto gen_white_quiet_checks = gen_quiet_checks<WHITE>;
inline constexpr auto gen_black_quiet_checks = gen_quiet_checks<BLACK>;
inline constexpr auto attacked_by_white = attacked_by<WHITE>;
inline constexpr auto attacked_by_black = attacked_by<BLACK>;
inline constexpr auto white_gives_check = gives_check<WHITE>;
inline constexpr auto black_gives_check = gives_check<BLACK>;
inline constexpr auto white_pawn_passed = pawn_passed<WHITE>;
inline constexpr auto black_pawn_passed = pawn_passed<BLACK>;

// Fast test that a move stored elsewhere (a killer) is pseudo-legal here.
template <int Us> bool move_valid(const Position& pos, Move m);
// Exact test: the move is one of the words the matching generator produces here
// (core/stored_move.h, over this board's generators).
using stored_move::move_generated;
inline constexpr auto white_move_valid = move_valid<WHITE>;
inline constexpr auto black_move_valid = move_valid<BLACK>;
inline constexpr auto white_move_generated = move_generated<WHITE, Position>;
inline constexpr auto black_move_generated = move_generated<BLACK, Position>;

// The move picker's legality test for a pseudo-legal move when not in check: king moves
// by the attack test, en passant by make/test/unmake, other moves by the pin test.
template <int Us> bool pseudo_legal_is_legal(Position& pos, Move m);

// Convenience: is the side Us in check.
template <int Us> inline bool in_check(const Position& pos) {
  return attacked_by<opposite(Us)>(pos, side<Us>(pos).kingSquare) != 0;
}

// The checks of a position from outside (FEN), core/fen.h.
using notation::drop_impossible_rights, notation::position_problem;

}  // namespace quenfel::mailbox
