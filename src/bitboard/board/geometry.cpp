/*
 * Computes the lookup tables that answer geometry questions on the 64-square board without loops
 * at run time. init_square_tables fills distances and directions for pairs of squares;
 * init_bitboard_masks reads them to build masks, leaper attacks and the squares between two
 * squares. As its last step it walks the slider attacks for every relevant occupancy and stores
 * each set at the index its multiplier yields, where bishop_attacks and rook_attacks later find it
 * with one load. The tables are plain globals written without locking, so both steps must finish,
 * in that order, before another thread reads them.
 */
#include "bitboard/board/geometry.h"

#include <algorithm>
#include <cstdlib>

namespace quenfel::bitboard {

std::uint8_t FileDistance64[64][64];
std::uint8_t RankDistance64[64][64];
std::uint8_t KingDistance64[64][64];
int Direction64[64][64];

Bitboard SetMask[65];
Bitboard ClearMask[65];
Bitboard AdjacentFilesMask[64];
Bitboard AdjacentFilesBelow[64];
Bitboard AdjacentFilesAbove[64];
Bitboard PassedMaskWhite[64];
Bitboard PassedMaskBlack[64];
Bitboard FileSpanUp[64];
Bitboard FileSpanDown[64];
Bitboard RayNorth[64], RaySouth[64], RayEast[64], RayWest[64];
Bitboard RayNorthEast[64], RayNorthWest[64], RaySouthEast[64], RaySouthWest[64];
Bitboard DiagonalMask[64];
Bitboard AntiDiagonalMask[64];
Bitboard WhitePawnAttacks[64];
Bitboard BlackPawnAttacks[64];
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard BishopEmptyAttacks[64];
Bitboard RookEmptyAttacks[64];
Bitboard BishopOccupancyMask[64];
Bitboard RookOccupancyMask[64];
Bitboard Between[64][64];
// All squares' blocks lie end to end. For bishops 4 * 64 + 44 * 32 + 12 * 128 + 4 * 512 = 5248
// entries, which is BISHOP_TABLE_SIZE.
Bitboard BishopAttackTable[BISHOP_TABLE_SIZE];
// By the same sum over RookShift: 4 * 4096 + 24 * 2048 + 36 * 1024 = 102400 entries.
Bitboard RookAttackTable[ROOK_TABLE_SIZE];
int BishopOffset[64];
int RookOffset[64];
SliderLookup BishopLookup[64];
SliderLookup RookLookup[64];

// The multipliers were found by tools/gen/find_multipliers.cpp: a
// xorshift64 generator (13, 7, 17) seeded with 0x5EED0F0C0FFEE001, each candidate the AND
// of three draws, squares a1..h8 searched in order, bishops before rooks, the first
// candidate without a harmful collision kept. The whole search took about 330 ms, too long
// for start-up, so the results are kept here.
const Bitboard BishopMagic[64] = {
    0x40505002081c2820ull, 0x00020c440c005005ull, 0x4410948985004044ull, 0x640820902480c400ull,
    0x080c50c002441050ull, 0x2011044240301401ull, 0x1014290110302406ull, 0x008304008a011002ull,
    0x2100850428180100ull, 0x0020102212204200ull, 0x004010010605b000ull, 0x904008208020408aull,
    0x0000745040004108ull, 0x0400811058040240ull, 0x1000810828020800ull, 0x0000248088011100ull,
    0x2020841004108080ull, 0x9902030410022220ull, 0x0204080214001200ull, 0x12a810c402106009ull,
    0x2002000402112501ull, 0x0862004040500404ull, 0xb20108040c021202ull, 0x41a1000024010400ull,
    0x0004a08a10025018ull, 0x00582000a4440080ull, 0x0404090610090822ull, 0x0248080008220020ull,
    0x0401001001004000ull, 0x080b01010a048082ull, 0x00020a000c00a220ull, 0x140200801200a080ull,
    0x0082082000042000ull, 0x2000a80800200200ull, 0x1000140200100080ull, 0x8008020080980080ull,
    0x4844040400601010ull, 0x0402083040020048ull, 0x2004044040540128ull, 0x0012404600270480ull,
    0x0044100212408806ull, 0x0301080104801084ull, 0x2805001090002200ull, 0x4990908420200400ull,
    0x0040282900400400ull, 0x8942121002080300ull, 0x8005040400404400ull, 0x8002020400310900ull,
    0x2400420210402044ull, 0x500602008c244002ull, 0x0004210088040800ull, 0x0002000215040000ull,
    0x0600405042021002ull, 0x02b0400408808440ull, 0xc404984811241300ull, 0x2021010105010400ull,
    0x000e00288404200eull, 0x00c0620120821090ull, 0x2008020304880480ull, 0x0404180002842404ull,
    0x2002020211202200ull, 0x0040024030420880ull, 0x0000400414240868ull, 0x8002200102008101ull,
};
// Each multiplier is valid only with the mask and shift of its own square. Changing any of the
// three can send two occupancies with different attacks to the same slot.
const Bitboard RookMagic[64] = {
    0x0080008820104001ull, 0x8040200010004000ull, 0x8100200100104008ull, 0x4080080010000480ull,
    0x4080040002080080ull, 0x2380118004000e00ull, 0x210009000408e200ull, 0x0100033042830002ull,
    0x0014800040002084ull, 0x0000802000400080ull, 0x0240801000802004ull, 0x0025002010000900ull,
    0x0009001102040800ull, 0x4c8a000200501804ull, 0x4040800200800100ull, 0x02020006008c4104ull,
    0x2140008000208040ull, 0x02b0044020004004ull, 0x0100808020001000ull, 0x0208008008100080ull,
    0x0040050008010011ull, 0x0604004002004100ull, 0x22208c001a080110ull, 0x2800460006c08104ull,
    0x0000400080208000ull, 0x008020004000500cull, 0x4000200480100080ull, 0x8040100300210208ull,
    0x8400050100100800ull, 0x0040040080020080ull, 0x0806000200040801ull, 0x0005c10200086094ull,
    0x4100804000800025ull, 0x2012008102004020ull, 0x0210068110802000ull, 0x0000180081801001ull,
    0x0200800400800800ull, 0x002a000802000410ull, 0x0400088204000150ull, 0xc905000041000082ull,
    0x0020800040008020ull, 0x04105000200c4000ull, 0x0911042000410010ull, 0x0100402200120009ull,
    0x4240040008008080ull, 0x104a002010040400ull, 0x4000040200010100ull, 0x9010009041120004ull,
    0x0000208000401080ull, 0x2040002000408080ull, 0xd490802000100080ull, 0x2201c80030008280ull,
    0x2200040008008080ull, 0x0001008204000900ull, 0x5082000801040200ull, 0x0000208c00411200ull,
    0x0041008008142041ull, 0x0001110201214482ull, 0x8112982000405101ull, 0x01480a860040a00eull,
    0x2002006048110402ull, 0x0112008821441002ull, 0x0a40009001321804ull, 0x2200010044003082ull,
};

// 64 minus the number of squares of the occupancy mask.
const int BishopShift[64] = {
    58, 59, 59, 59, 59, 59, 59, 58,  //
    59, 59, 59, 59, 59, 59, 59, 59,  //
    59, 59, 57, 57, 57, 57, 59, 59,  //
    59, 59, 57, 55, 55, 57, 59, 59,  //
    59, 59, 57, 55, 55, 57, 59, 59,  //
    59, 59, 57, 57, 57, 57, 59, 59,  //
    59, 59, 59, 59, 59, 59, 59, 59,  //
    58, 59, 59, 59, 59, 59, 59, 58};
// On a1 the mask has 12 squares, so the shift is 52 and the block has 4096 entries; on d4 it has
// 10, giving 54 and 1024.
const int RookShift[64] = {
    52, 53, 53, 53, 53, 53, 53, 52,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    52, 53, 53, 53, 53, 53, 53, 52};

namespace {

// File and rank are tested separately because a step on the bare square number would wrap: h1 + 1
// is a2.
bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Squares reached from s stepping (df, dr) until the edge, s excluded.
Bitboard ray(int s, int df, int dr) {
  Bitboard b = 0;
  for (int f = file_of(s) + df, r = rank_of(s) + dr; on_board(f, r); f += df, r += dr)
    b |= 1ull << make_square(f, r);
  return b;
}

// Pairs of file step and rank step.
constexpr int BISHOP_DIRS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int ROOK_DIRS[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// Slider attacks by walking the four rays, each up to and including the first blocker.
Bitboard slide(int s, Bitboard occupancy, const int (*dirs)[2]) {
  Bitboard b = 0;
  for (int d = 0; d < 4; ++d) {
    for (int f = file_of(s) + dirs[d][0], r = rank_of(s) + dirs[d][1]; on_board(f, r);
         f += dirs[d][0], r += dirs[d][1]) {
      Bitboard bit = 1ull << make_square(f, r);
      b |= bit;
      // The test comes after the square is added, so a blocker of either colour is part of the
      // set. A rook on a1 with a blocker on a3 gets a2, a3 and b1 to h1.
      if (occupancy & bit) break;
    }
  }
  return b;
}

// The rays without their last (edge) square.
Bitboard occupancy_mask(int s, const int (*dirs)[2]) {
  Bitboard b = 0;
  for (int d = 0; d < 4; ++d) {
    // The condition looks one step ahead, so the last square of each ray is left out: a piece
    // there cannot shorten the ray. For a rook on a1 this leaves a2 to a7 and b1 to g1, 12
    // squares.
    for (int f = file_of(s) + dirs[d][0], r = rank_of(s) + dirs[d][1];
         on_board(f + dirs[d][0], r + dirs[d][1]); f += dirs[d][0], r += dirs[d][1])
      b |= 1ull << make_square(f, r);
  }
  return b;
}

// Fills one slider's attack table: for each square it enumerates all subsets of the mask, that is
// every arrangement of blockers that matters, and stores the walked attacks of each.
void fill_slider(const int (*dirs)[2], const Bitboard* masks, const Bitboard* magics,
                 const int* shifts, int* offsets, Bitboard* table, SliderLookup* lookup) {
  int offset = 0;
  for (int s = 0; s < 64; ++s) {
    offsets[s] = offset;
    const Bitboard mask = masks[s];
    const int n = popcount(mask);
    // Bit k of i decides whether the k-th lowest mask square is occupied. With mask squares 9, 18
    // and 27, i = 5 (binary 101) gives 9 and 27; i = 0 gives the empty board.
    for (std::uint64_t i = 0; i < (1ull << n); ++i) {
      Bitboard subset = 0, m = mask;
      for (int k = 0; m; ++k, m &= m - 1)
        if (i >> k & 1) subset |= m & (0 - m);
      // The product wraps at 64 bits and its top bits become the index, exactly as in the lookups,
      // so the two expressions must stay the same. Subsets may share a slot only if their attacks
      // are equal; nothing here checks that, and the later write would win.
      table[offset + ((subset * magics[s]) >> shifts[s])] = slide(s, subset, dirs);
    }
    // Stores the start of the block, so a lookup needs no separate offset.
    lookup[s] = SliderLookup{table + offset, mask, magics[s], shifts[s]};
    // The next block starts after all indices this shift can produce: for bishops a1 takes 64
    // entries, so b1 starts at 64 and, taking 32, c1 at 96.
    offset += 1 << (64 - shifts[s]);
  }
}

}  // namespace

void init_square_tables() {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      // Signed steps from a to b; the sign decides the direction below, while the distance tables
      // take absolute values.
      int df = file_of(b) - file_of(a), dr = rank_of(b) - rank_of(a);
      FileDistance64[a][b] = static_cast<std::uint8_t>(std::abs(df));
      RankDistance64[a][b] = static_cast<std::uint8_t>(std::abs(dr));
      KingDistance64[a][b] = static_cast<std::uint8_t>(std::max(std::abs(df), std::abs(dr)));
      // Stays 0 for a square paired with itself and for pairs off any common line, such as a1 and
      // b3. From a1 to h8 both steps are 7, giving 9; from h1 to a8 they are -7 and 7, giving 7.
      int dir = 0;
      if (a != b) {
        if (df == 0) dir = dr > 0 ? 8 : -8;
        else if (dr == 0) dir = df > 0 ? 1 : -1;
        else if (df == dr) dir = df > 0 ? 9 : -9;
        else if (df == -dr) dir = df > 0 ? -7 : 7;
      }
      Direction64[a][b] = dir;
    }
  }
}

void init_bitboard_masks() {
  // A loop of its own, because the next one reads SetMask for target squares beyond the one it is
  // working on.
  for (int s = 0; s < 64; ++s) {
    SetMask[s] = 1ull << s;
    ClearMask[s] = ~SetMask[s];
  }
  SetMask[64] = 0;
  ClearMask[64] = ~0ull;
  for (int s = 0; s < 64; ++s) {
    const int f = file_of(s), r = rank_of(s);
    // The a- and h-files have one neighbour; the tests also keep the FileMask index within 0 to 7.
    Bitboard adjacent = 0;
    if (f > 0) adjacent |= FileMask[f - 1];
    if (f < 7) adjacent |= FileMask[f + 1];
    AdjacentFilesMask[s] = adjacent;
    // The plain sets include the square's own rank, the strict ones do not.
    Bitboard below = 0, above = 0, strictly_above = 0, strictly_below = 0;
    for (int rr = 0; rr < 8; ++rr) {
      if (rr <= r) below |= rank_bb(rr);
      if (rr >= r) above |= rank_bb(rr);
      if (rr > r) strictly_above |= rank_bb(rr);
      if (rr < r) strictly_below |= rank_bb(rr);
    }
    AdjacentFilesBelow[s] = adjacent & below;
    AdjacentFilesAbove[s] = adjacent & above;
    // Own and neighbouring files, strictly ahead: for e4 that is d5 to d8, e5 to e8 and f5 to f8,
    // 12 squares. Pawns beside the square do not count.
    PassedMaskWhite[s] = (adjacent | FileMask[f]) & strictly_above;
    PassedMaskBlack[s] = (adjacent | FileMask[f]) & strictly_below;
    // Unlike the rays below, the file spans contain the square itself.
    FileSpanUp[s] = FileMask[f] & above;
    FileSpanDown[s] = FileMask[f] & below;

    RayNorth[s] = ray(s, 0, 1);
    RaySouth[s] = ray(s, 0, -1);
    RayEast[s] = ray(s, 1, 0);
    RayWest[s] = ray(s, -1, 0);
    RayNorthEast[s] = ray(s, 1, 1);
    RayNorthWest[s] = ray(s, -1, 1);
    RaySouthEast[s] = ray(s, 1, -1);
    RaySouthWest[s] = ray(s, -1, -1);
    // The rays leave out their origin, so it is added back here.
    DiagonalMask[s] = RayNorthEast[s] | RaySouthWest[s] | SetMask[s];
    AntiDiagonalMask[s] = RayNorthWest[s] | RaySouthEast[s] | SetMask[s];

    // Cleared first because the squares are added with |=, so running the step again gives the
    // same tables.
    WhitePawnAttacks[s] = 0;
    BlackPawnAttacks[s] = 0;
    // Edge files lose one side: a white pawn on a2 attacks only b3. On the last rank ahead the set
    // is empty.
    for (int df : {-1, 1}) {
      if (on_board(f + df, r + 1)) WhitePawnAttacks[s] |= 1ull << make_square(f + df, r + 1);
      if (on_board(f + df, r - 1)) BlackPawnAttacks[s] |= 1ull << make_square(f + df, r - 1);
    }

    KnightAttacks[s] = 0;
    KingAttacks[s] = 0;
    for (int t = 0; t < 64; ++t) {
      // A knight's target is one step away on one axis and two on the other; a king's has a larger
      // step of exactly 1.
      const int fd = FileDistance64[s][t], rd = RankDistance64[s][t];
      if ((fd == 1 && rd == 2) || (fd == 2 && rd == 1)) KnightAttacks[s] |= SetMask[t];
      if (KingDistance64[s][t] == 1) KingAttacks[s] |= SetMask[t];
    }

    BishopEmptyAttacks[s] = slide(s, 0, BISHOP_DIRS);
    RookEmptyAttacks[s] = slide(s, 0, ROOK_DIRS);
    // These masks must exist for all squares before fill_slider runs below.
    BishopOccupancyMask[s] = occupancy_mask(s, BISHOP_DIRS);
    RookOccupancyMask[s] = occupancy_mask(s, ROOK_DIRS);
  }
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      // Both ends are left out: a1 and d4 give b2 and c3, neighbours give the empty set. A nonzero
      // direction means b lies on the line, so the walk reaches it and stops; unaligned pairs skip
      // it and stay empty.
      Bitboard between = 0;
      if (const int d = Direction64[a][b]; d != 0)
        for (int x = a + d; x != b; x += d) between |= SetMask[x];
      Between[a][b] = between;
    }
  }
  fill_slider(BISHOP_DIRS, BishopOccupancyMask, BishopMagic, BishopShift, BishopOffset,
              BishopAttackTable, BishopLookup);
  fill_slider(ROOK_DIRS, RookOccupancyMask, RookMagic, RookShift, RookOffset, RookAttackTable,
              RookLookup);
}

}  // namespace quenfel::bitboard
