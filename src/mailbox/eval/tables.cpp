/*
 * Expands the 8x8 piece-square tables into 256-entry mailbox tables and builds the rank lookups
 * that king shelter reads from pawn masks. init_piece_tables fills the white halves and must run
 * before init_eval_tables, which mirrors them into the black halves. The results are mutable
 * globals, so the fills have to finish before the first evaluation.
 */
#include "mailbox/eval/tables.h"

#include "mailbox/board/geometry.h"

namespace quenfel::mailbox {

SquareTable PawnMg, PawnEg, KnightMg, KnightEg, BishopMg, BishopEg, RookMg, RookEg, QueenMg, QueenEg, KingMg,
    KingEg, PassedMg, PasserWeight, CandidateMg, CandidateEg;
RowTable ShelterPenalty, StormPenalty;
int RanksFrom[16];
int RanksUpTo[16];
std::uint8_t LowestRank[65536];
std::uint8_t HighestRank[65536];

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
  for (const Source& s : Sources) {
    for (int sq = 0; sq < 256; ++sq) s.table->white[sq] = 0;
    for (int rank = 0; rank < 8; ++rank)
      for (int file = 0; file < 8; ++file)
        s.table->white[make_square(file, rank)] = (*s.canonical)[eval::square64(file, rank)];
  }
}

void init_rank_masks() {
  for (int r = 0; r < 16; ++r) RanksFrom[r] = RanksUpTo[r] = 0;
  for (int r = 4; r <= 11; ++r) {
    // Both masks include r itself: for r = 6 RanksFrom is 0xffc0 and RanksUpTo is 0x7f.
    RanksFrom[r] = 0xffff & ~((1 << r) - 1);
    RanksUpTo[r] = (2 << r) - 1;
  }
  for (int mask = 0; mask < 65536; ++mask) {
    // An empty mask keeps these values, the farthest rank from White and from Black, so callers
    // need no test for a file without pawns.
    int low = 11, high = 4;
    for (int r = 11; r >= 4; --r)
      if (mask & (1 << r)) low = r;
    for (int r = 4; r <= 11; ++r)
      if (mask & (1 << r)) high = r;
    LowestRank[mask] = static_cast<std::uint8_t>(low);
    HighestRank[mask] = static_cast<std::uint8_t>(high);
  }
}

void init_eval_tables() {
  // XOR with 0xf0 flips the rank and keeps the file: black 0xb8 reads white 0x48.
  for (const Source& s : Sources)
    for (int sq = 0; sq < 256; ++sq) s.table->black[sq] = s.table->white[sq ^ 0xf0];
  for (int r = 0; r < 16; ++r) {
    bool on_board = r >= 4 && r <= 11;
    ShelterPenalty.white[r] = on_board ? eval::ShelterPenaltyByRank[r - 4] : 0;
    StormPenalty.white[r] = on_board ? eval::StormPenaltyByRank[r - 4] : 0;
  }
  for (int r = 0; r < 16; ++r) {
    ShelterPenalty.black[r] = ShelterPenalty.white[r ^ 0x0f];
    StormPenalty.black[r] = StormPenalty.white[r ^ 0x0f];
  }
}

}  // namespace quenfel::mailbox
