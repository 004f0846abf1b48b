/*
 * Fills the evaluation's square tables in two steps: the white halves are copied from the
 * canonical tables, then the black halves are derived from them by flipping the rank. The copy
 * must run first, since the second step reads its results. Shelter and storm are spread from
 * per-rank values, so both their halves are built in the second step.
 */
#include "bitboard/eval/tables.h"

#include "bitboard/board/geometry.h"

namespace quenfel::bitboard {

SquareTable PawnMg, PawnEg, KnightMg, KnightEg, BishopMg, BishopEg, RookMg, RookEg, QueenMg, QueenEg, KingMg,
    KingEg, PassedMg, PasserWeight, CandidateMg, CandidateEg;
SquareTable ShelterPenalty, StormPenalty;

namespace {

struct Source {
  SquareTable* table;
  const eval::Table64* canonical;
};

const Source Sources[] = {
    {&PawnMg, &eval::PawnMg},           {&PawnEg, &eval::PawnEg},
    {&KnightMg, &eval::KnightMg},       {&KnightEg, &eval::KnightEg},
    {&BishopMg, &eval::BishopMg},       {&BishopEg, &eval::BishopEg},
    {&RookMg, &eval::RookMg},           {&RookEg, &eval::RookEg},
    {&QueenMg, &eval::QueenMg},         {&QueenEg, &eval::QueenEg},
    {&KingMg, &eval::KingMg},           {&KingEg, &eval::KingEg},
    {&PassedMg, &eval::PassedMg},       {&PasserWeight, &eval::PasserWeight},
    {&CandidateMg, &eval::CandidateMg}, {&CandidateEg, &eval::CandidateEg},
};

}  // namespace

void init_piece_tables() {
  for (const Source& s : Sources)
    for (int sq = 0; sq < 64; ++sq) s.table->white[sq] = (*s.canonical)[sq];
}

void init_eval_tables() {
  // The xor flips the rank and keeps the file: black[48] (a7) takes white[8] (a2).
  for (const Source& s : Sources)
    for (int sq = 0; sq < 64; ++sq) s.table->black[sq] = s.table->white[sq ^ 56];
  for (int sq = 0; sq < 64; ++sq) {
    ShelterPenalty.white[sq] = eval::ShelterPenaltyByRank[rank_of(sq)];
    StormPenalty.white[sq] = eval::StormPenaltyByRank[rank_of(sq)];
  }
  // Needs the white loop finished: black[0] reads white[56].
  for (int sq = 0; sq < 64; ++sq) {
    ShelterPenalty.black[sq] = ShelterPenalty.white[sq ^ 56];
    StormPenalty.black[sq] = StormPenalty.white[sq ^ 56];
  }
}

}  // namespace quenfel::bitboard
