// The bitboard build's working copies of the evaluation tables: 64-entry square tables
// (a1 = 0 .. h8 = 63) with their mirrored black copies, and the shelter and storm penalties
// as square tables holding the rank's value on every square of the rank. Built once at
// start-up from the canonical tables in eval/tables.h and read-only afterwards.
#pragma once
#include "core/types.h"
#include "eval/tables.h"

namespace quenfel::bitboard {

// The tables by board content are compile-time constants shared with the mailbox build.
using eval::HistoryPiece;
using eval::KingAttackScale;
using eval::MobilityTargetBlack;
using eval::MobilityTargetWhite;
using eval::SeeValue;
using eval::TypeIndex;

// A square table from White's side and its copy for Black (black[sq] = white[sq ^ 56]).
using SquareTable = eval::SideTable<64>;

extern SquareTable PawnMg, PawnEg, KnightMg, KnightEg, BishopMg, BishopEg, RookMg, RookEg, QueenMg, QueenEg,
    KingMg, KingEg, PassedMg, PasserWeight, CandidateMg, CandidateEg;
// By the square of the nearest pawn on a file (rank 8 for White, rank 1 for Black: none).
extern SquareTable ShelterPenalty, StormPenalty;

// Start-up, with the board tables and keys in between (BitboardBoard::init).
void init_piece_tables();  // the white square tables from the canonical ones
void init_eval_tables();   // the black copies and the shelter and storm tables

}  // namespace quenfel::bitboard
