// The mailbox working copies of the evaluation tables: 256-entry square tables indexed by
// the 16x16 square with their mirrored black copies, the rank-row shelter tables and the
// rank-mask lookups. All are built once at start-up from the canonical tables in
// eval/tables.h and are read-only afterwards.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "eval/tables.h"

namespace quenfel::mailbox {

// The tables by board content are compile-time constants shared with the bitboard build.
using eval::HistoryPiece;
using eval::KingAttackScale;
using eval::MobilityTargetBlack;
using eval::MobilityTargetWhite;
using eval::SeeValue;
using eval::TypeIndex;

// A square table from White's side and its copy for Black (black[sq] = white[sq ^ 0xf0]).
using SquareTable = eval::SideTable<256>;

extern SquareTable PawnMg, PawnEg, KnightMg, KnightEg, BishopMg, BishopEg, RookMg, RookEg, QueenMg, QueenEg,
    KingMg, KingEg, PassedMg, PasserWeight, CandidateMg, CandidateEg;

// Indexed by rank row 0..15; black[r] = white[r ^ 0x0f].
using RowTable = eval::SideTable<16>;

extern RowTable ShelterPenalty, StormPenalty;

// Rank masks: bit r = a pawn on rank row r of a file.
extern int RanksFrom[16];   // rows r..15, 0 for r outside 4..11
extern int RanksUpTo[16];   // rows 0..r, 0 for r outside 4..11
extern std::uint8_t LowestRank[65536];   // lowest row 4..11 set, 11 when none
extern std::uint8_t HighestRank[65536];  // highest row 4..11 set, 4 when none

// Start-up, in this order with the board and key initialisation between (MailboxBoard::init).
void init_piece_tables();  // the white 256-entry square tables from the canonical ones
void init_rank_masks();
void init_eval_tables();  // the black copies and the rank-row tables

}  // namespace quenfel::mailbox
