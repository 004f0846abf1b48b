// Evaluation on the 64-square bitboard board: the per-thread material and pawn caches, the
// full position evaluation, static exchange evaluation and the endgame win-chance test. The
// rules and constants are those of the mailbox evaluation, written once in src/eval/; only
// the way the board is read differs.
#pragma once
#include <cstdint>
#include <memory>

#include "bitboard/board/position.h"
#include "bitboard/eval/tables.h"
#include "bitboard/movegen/movegen.h"
#include "eval/breakdown.h"
#include "eval/cache.h"
#include "eval/material.h"
#include "eval/see.h"

namespace quenfel::bitboard {

// The keys of the entries are kept in one word, compared in one step.
using MaterialEntry = eval::MaterialEntryOf<eval::WholeKey>;

struct PawnEntry : eval::WholeKey {
  std::int16_t mg;
  std::int16_t eg;
  Bitboard white_passers;
  Bitboard black_passers;
  eval::ShelterMemo shelter;
};

struct MaterialTable : eval::Cache<MaterialEntry, 14> {};
struct PawnTable : eval::Cache<PawnEntry, 14> {};

// Empty tables, allocated once per search context.
std::unique_ptr<MaterialTable> new_material_table();
std::unique_ptr<PawnTable> new_pawn_table();

// Table fills on a miss (also used directly by tests and tools).
void compute_material(const Position& pos, MaterialEntry& entry);
void compute_pawns(const Position& pos, PawnEntry& entry);

// White's point of view; the lazy exit uses the window (alpha, beta), also from White's view.
int evaluate(const Position& pos, MaterialTable& mt, PawnTable& pt, int alpha, int beta);

using eval::EvalTerms;
using eval::TermScore;
int evaluate_terms(const Position& pos, MaterialTable& mt, PawnTable& pt, EvalTerms& terms);

// King safety (king.cpp). The shelter a king of colour Us would have on sq with the current
// pawns; lower is better.
template <int Us> int king_shelter(const Position& pos, int sq);
inline constexpr auto white_king_shelter = king_shelter<WHITE>;
inline constexpr auto black_king_shelter = king_shelter<BLACK>;

// Passed pawns (passers.cpp). True when a pawn of Us on s outruns the lone enemy king.
template <int Us> bool passer_unstoppable(const Position& pos, int s);
inline constexpr auto white_passer_unstoppable = passer_unstoppable<WHITE>;
inline constexpr auto black_passer_unstoppable = passer_unstoppable<BLACK>;
// False when the king of Us stands on the given file (0..7) and that file is a or h.
template <int Us> bool escort_ok(const Position& pos, int file);
inline constexpr auto king_escort_ok = escort_ok<BLACK>;

// Static exchange evaluation of a move of the side to move (Us), in SeeValue units.
template <int Us> int see(const Position& pos, Move m);
inline constexpr auto see_white = see<WHITE>;
inline constexpr auto see_black = see<BLACK>;

// The exchange tests of the picker and the extensions (eval/see.h).
using eval::capture_ok, eval::passer_push, eval::recapture_gains, eval::safe_push7;
inline constexpr auto recapture_gains_white = recapture_gains<WHITE, Position>;
inline constexpr auto recapture_gains_black = recapture_gains<BLACK, Position>;
inline constexpr auto passer_push_white = passer_push<WHITE, Position>;
inline constexpr auto passer_push_black = passer_push<BLACK, Position>;
inline constexpr auto safe_push7_white = safe_push7<WHITE, Position>;
inline constexpr auto safe_push7_black = safe_push7<BLACK, Position>;
inline constexpr auto capture_ok_white = capture_ok<WHITE, Position>;
inline constexpr auto capture_ok_black = capture_ok<BLACK, Position>;

// Bit 8: White may still win; bit 16: Black may still win (24 = no knowledge, 0 = dead draw).
int can_win(const Position& pos);
// The two subroutines of can_win on 0..63 squares, already normalised (the pawn moves up and
// stands on files a-d); stm = 8 when the pawn's side is to move. True: a draw.
bool kpk_draw(int pawn, int strong_king, int weak_king, int stm);
bool kbpk_draw(int pawn, int bishop, int weak_king);

}  // namespace quenfel::bitboard
