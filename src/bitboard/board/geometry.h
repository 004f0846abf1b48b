// Square geometry and bitboard tables of the 64-square board: distances and directions
// between squares, masks, leaper attacks and the multiply-and-shift slider lookups.
// Filled once at start-up (init_square_tables, then init_bitboard_masks); read-only after.
#pragma once
#include <cstdint>

namespace quenfel::bitboard {

// A set of squares, bit n = square n (a1 = 0, b1 = 1, ..., h8 = 63).
using Bitboard = std::uint64_t;

constexpr int A1 = 0, B1 = 1, C1 = 2, D1 = 3, E1 = 4, F1 = 5, G1 = 6, H1 = 7;
constexpr int A2 = 8, H2 = 15, A7 = 48, H7 = 55;
constexpr int A8 = 56, B8 = 57, C8 = 58, D8 = 59, E8 = 60, F8 = 61, G8 = 62, H8 = 63;
constexpr int make_square(int file, int rank) { return rank * 8 + file; }
constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }

// The squares as the code shared by both boards reads them (core/move_word.h).
struct Squares {
  static constexpr int BITS = 6;   // of a square number in the move word
  static constexpr int NONE = 64;  // no square: no en-passant square, no last capture
  static constexpr int square(int file, int rank) { return make_square(file, rank); }
  static constexpr int file(int sq) { return file_of(sq); }
  static constexpr int rank(int sq) { return rank_of(sq); }
};

constexpr std::uint8_t SquareFile64[64] = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7,
    0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::uint8_t SquareRank64[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};

constexpr Bitboard FILE_A_BB = 0x0101010101010101ull;
constexpr Bitboard FILE_H_BB = FILE_A_BB << 7;
constexpr Bitboard RANK_1_BB = 0xffull;
constexpr Bitboard rank_bb(int rank) { return RANK_1_BB << (8 * rank); }

constexpr Bitboard FileMask[8] = {FILE_A_BB,      FILE_A_BB << 1, FILE_A_BB << 2, FILE_A_BB << 3,
                                  FILE_A_BB << 4, FILE_A_BB << 5, FILE_A_BB << 6, FILE_A_BB << 7};

// Step 1: pair tables.
extern std::uint8_t FileDistance64[64][64];
extern std::uint8_t RankDistance64[64][64];
extern std::uint8_t KingDistance64[64][64];
// Step from a towards b (+-1, +-8, +-7, +-9) when they share a rank, file or diagonal, else 0.
extern int Direction64[64][64];

// Step 2: bitboards.
// One extra entry: SetMask[64] (no square) is the empty set, ClearMask[64] the full one.
extern Bitboard SetMask[65];
extern Bitboard ClearMask[65];
extern Bitboard AdjacentFilesMask[64];
extern Bitboard AdjacentFilesBelow[64];
extern Bitboard AdjacentFilesAbove[64];
extern Bitboard PassedMaskWhite[64];
extern Bitboard PassedMaskBlack[64];
extern Bitboard FileSpanUp[64];
extern Bitboard FileSpanDown[64];
extern Bitboard RayNorth[64], RaySouth[64], RayEast[64], RayWest[64];
extern Bitboard RayNorthEast[64], RayNorthWest[64], RaySouthEast[64], RaySouthWest[64];
extern Bitboard DiagonalMask[64];
extern Bitboard AntiDiagonalMask[64];
extern Bitboard WhitePawnAttacks[64];
extern Bitboard BlackPawnAttacks[64];
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
extern Bitboard BishopEmptyAttacks[64];
extern Bitboard RookEmptyAttacks[64];
extern Bitboard BishopOccupancyMask[64];
extern Bitboard RookOccupancyMask[64];
extern Bitboard Between[64][64];

constexpr int BISHOP_TABLE_SIZE = 5248;
constexpr int ROOK_TABLE_SIZE = 102400;
extern Bitboard BishopAttackTable[BISHOP_TABLE_SIZE];
extern Bitboard RookAttackTable[ROOK_TABLE_SIZE];
extern const Bitboard BishopMagic[64];
extern const Bitboard RookMagic[64];
extern const int BishopShift[64];
extern const int RookShift[64];
extern int BishopOffset[64];
extern int RookOffset[64];

// Everything one slider lookup reads, packed per square.
struct SliderLookup {
  const Bitboard* table;  // the square's block of the attack table
  Bitboard mask;
  Bitboard magic;
  int shift;
};
extern SliderLookup BishopLookup[64];
extern SliderLookup RookLookup[64];

inline Bitboard bishop_attacks(int s, Bitboard occupancy) {
  const SliderLookup& l = BishopLookup[s];
  return l.table[((occupancy & l.mask) * l.magic) >> l.shift];
}
inline Bitboard rook_attacks(int s, Bitboard occupancy) {
  const SliderLookup& l = RookLookup[s];
  return l.table[((occupancy & l.mask) * l.magic) >> l.shift];
}
inline Bitboard queen_attacks(int s, Bitboard occupancy) {
  return bishop_attacks(s, occupancy) | rook_attacks(s, occupancy);
}

// The lowest and the highest square of a non-empty set.
inline int lsb(Bitboard b) { return __builtin_ctzll(b); }
inline int msb(Bitboard b) { return 63 - __builtin_clzll(b); }
// The number of squares of a set. The default build targets every x86-64, where the
// compiler's builtin is a library call (the popcnt instruction is not in the base set);
// there the bit fields are summed in place, in pairs, nibbles and bytes, a dozen inline
// instructions. A build for a processor with popcnt uses the instruction, and so does every
// aarch64 build (its base set counts bits).
constexpr int popcount(Bitboard b) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return __builtin_popcountll(b);
#else
  b -= (b >> 1) & 0x5555555555555555ull;
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<int>((b * 0x0101010101010101ull) >> 56);
#endif
}
// Lowest square of a non-empty set, removed from it.
inline int pop_lsb(Bitboard& b) {
  int s = __builtin_ctzll(b);
  b &= b - 1;
  return s;
}
// Marks a hot function that counts squares: on x86-64 without popcnt in the base set it is
// built twice, for processors with the instruction (the compiler turns the sum above into
// it) and for the others, and the loader picks the one the processor runs. GCC is also told
// to inline everything the function calls, so that the counts inside are part of the
// clones (clang refuses flatten beside target_clones and inlines them by itself).
// Not under ThreadSanitizer: the loader runs the chooser before the sanitizer's runtime is
// up, and the chooser's instrumented code then crashes the program at start.
#if defined(__SANITIZE_THREAD__)
#define QUENFEL_NO_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUENFEL_NO_CLONES
#endif
#endif
// Only for x86-64 ELF programs on the GNU C library, whose loader runs the chooser (an
// indirect function); MinGW, aarch64 and other C libraries get the portable form.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GLIBC__) && !defined(__POPCNT__) && \
    defined(__has_attribute) && !defined(QUENFEL_NO_CLONES)
#if __has_attribute(target_clones) && defined(__clang__)
#define QUENFEL_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#elif __has_attribute(target_clones)
#define QUENFEL_POPCNT_CLONES __attribute__((target_clones("popcnt", "default"), flatten))
#endif
#endif
#ifndef QUENFEL_POPCNT_CLONES
#define QUENFEL_POPCNT_CLONES
#endif
constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }

void init_square_tables();   // step 1
void init_bitboard_masks();  // step 2, reads the step 1 tables

}  // namespace quenfel::bitboard
