// Stand-alone program that found the slider multipliers written into
// src/bitboard/board/geometry.cpp. CMake does not build it (the tool takes only the files
// directly in tools/); build and run it by hand from the top of the repository:
//   g++ -O2 -std=c++20 tools/gen/find_multipliers.cpp -o find_multipliers && ./find_multipliers
// It prints the two 64-entry tables. The search is deterministic: one xorshift64 generator
// (shifts 13, 7, 17) seeded with SEED, candidates are the AND of three draws (sparse words),
// squares are searched in order a1..h8, bishops first, then rooks. A candidate is kept when
// no two occupancy subsets with different attack sets share an index under the fixed shift
// (64 minus the number of mask squares).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

using u64 = std::uint64_t;
constexpr u64 SEED = 0x5EED0F0C0FFEE001ull;

static u64 state = SEED;
static u64 next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

static u64 walk(int sq, u64 occ, const int (*dirs)[2], bool stop_before_edge) {
  u64 result = 0;
  int f0 = sq & 7, r0 = sq >> 3;
  for (int d = 0; d < 4; ++d) {
    int f = f0 + dirs[d][0], r = r0 + dirs[d][1];
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      int nf = f + dirs[d][0], nr = r + dirs[d][1];
      if (stop_before_edge && !(nf >= 0 && nf < 8 && nr >= 0 && nr < 8)) break;
      result |= 1ull << (r * 8 + f);
      if (occ & (1ull << (r * 8 + f))) break;
      f = nf;
      r = nr;
    }
  }
  return result;
}

constexpr int BISHOP_DIRS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

static u64 find(int sq, const int (*dirs)[2]) {
  u64 mask = walk(sq, 0, dirs, true);
  int n = __builtin_popcountll(mask);
  int shift = 64 - n;
  std::vector<u64> subsets(1u << n), attacks(1u << n), used(1u << n);
  std::vector<int> epoch(1u << n, 0);
  for (u64 i = 0; i < (1ull << n); ++i) {
    u64 sub = 0, m = mask;
    for (int k = 0; m; ++k, m &= m - 1)
      if (i >> k & 1) sub |= m & (0 - m);
    subsets[i] = sub;
    attacks[i] = walk(sq, sub, dirs, false);
  }
  for (int attempt = 1;; ++attempt) {
    u64 magic = next() & next() & next();
    if (__builtin_popcountll((mask * magic) >> 56) < 6) continue;
    bool ok = true;
    for (u64 i = 0; i < subsets.size() && ok; ++i) {
      u64 idx = (subsets[i] * magic) >> shift;
      if (epoch[idx] != attempt) {
        epoch[idx] = attempt;
        used[idx] = attacks[i];
      } else if (used[idx] != attacks[i]) {
        ok = false;
      }
    }
    if (ok) return magic;
  }
}

int main() {
  auto t0 = std::chrono::steady_clock::now();
  u64 bishop[64], rook[64];
  for (int s = 0; s < 64; ++s) bishop[s] = find(s, BISHOP_DIRS);
  for (int s = 0; s < 64; ++s) rook[s] = find(s, ROOK_DIRS);
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("// seed 0x%016llx, search time %.1f ms\n", (unsigned long long)SEED, ms);
  const char* names[2] = {"BishopMagic", "RookMagic"};
  u64* tables[2] = {bishop, rook};
  for (int t = 0; t < 2; ++t) {
    std::printf("const Bitboard %s[64] = {\n", names[t]);
    for (int s = 0; s < 64; ++s)
      std::printf("%s0x%016llxull,%s", s % 4 == 0 ? "    " : " ", (unsigned long long)tables[t][s],
                  s % 4 == 3 ? "\n" : "");
    std::printf("};\n");
  }
}
