// Positions from outside judged by both boards: the same FENs accepted (read_fen and
// position_problem) with the same texts, the same castling and en-passant rights dropped,
// and the positions both accept generating the same moves; FENs of random games damaged at
// random. Header only.
#pragma once
#include <gtest/gtest.h>

#include "compare.h"

namespace quenfel::diffgen {

struct Verdict {
  bool accepted;  // read and no problem
  // Every text the engine prints for it: why it is rejected, or each field and right dropped.
  std::string said;
  int counters[64];
  int ep;  // bitboard numbering, 64 = none
};

// What one board says of a FEN, as the position command takes it.
template <class Position> Verdict say(Position& pos, const std::string& fen) {
  Verdict v{};
  const testing::FenText f(fen);
  fen_fields::FenReport report;
  if (!read_fen(pos, f.placement.c_str(), f.side.c_str(), f.castling.c_str(), f.en_passant.c_str(), nullptr, report)) {
    v.said = report.rejected;
    return v;
  }
  if (const char* problem = position_problem(pos)) {
    v.said = problem;
    return v;
  }
  v.accepted = true;
  for (int i = 0; i < report.dropped_count; ++i) v.said += std::string(report.dropped[i]) + "; ";
  const char* notes[5];
  const int n = drop_impossible_rights(pos, notes);
  for (int i = 0; i < n; ++i) v.said += std::string(notes[i]) + "; ";
  return v;
}

inline Verdict judge(mb::Position& pos, const std::string& fen) {
  Verdict v = say(pos, fen);
  if (!v.accepted) return v;
  for (int s = 0; s < 64; ++s) v.counters[s] = pos.castleCounter[to_mailbox_square(s)];
  v.ep = pos.epSquare ? to_bitboard_square(pos.epSquare) : 64;
  return v;
}
inline Verdict judge(bb::Position& pos, const std::string& fen) {
  Verdict v = say(pos, fen);
  if (!v.accepted) return v;
  for (int s = 0; s < 64; ++s) v.counters[s] = pos.castleCounter[s];
  v.ep = pos.epSquare;
  return v;
}

// Judges one FEN on both boards: the same texts for it, the same rights dropped, and the
// same moves when both accept it. Returns whether both accepted it.
inline bool compare_fen(const std::string& fen, Counts& n) {
  auto m = std::make_unique<mb::Position>();
  auto b = std::make_unique<bb::Position>();
  const Verdict mv = judge(*m, fen), bv = judge(*b, fen);
  EXPECT_EQ(mv.accepted, bv.accepted) << fen;
  EXPECT_EQ(mv.said, bv.said) << fen;
  if (!mv.accepted || !bv.accepted) return false;
  EXPECT_TRUE(std::equal(mv.counters, mv.counters + 64, bv.counters)) << "castling counters after the drops: " << fen;
  EXPECT_EQ(mv.ep, bv.ep) << fen;
  if (m->sideToMove == WHITE) compare_position<WHITE>(*m, *b, n, false);
  else compare_position<BLACK>(*m, *b, n, false);
  return true;
}

// One to three random changes to a FEN: a piece removed, added, moved or two squares
// swapped, the side to move flipped, castling rights or an en-passant square claimed.
inline std::string damage(const std::string& fen, std::mt19937& rng) {
  const testing::FenText f(fen);
  char grid[8][8];
  {
    int r = 0, c = 0;
    for (char ch : f.placement) {
      if (ch == '/') { ++r; c = 0; }
      else if (ch >= '1' && ch <= '8') for (int k = 0; k < ch - '0'; ++k) grid[r][c++] = '.';
      else grid[r][c++] = ch;
    }
  }
  std::string side = f.side, castling = f.castling, ep = f.en_passant;
  static const char pieces[] = "PNBRQKpnbrqk";
  auto any_square = [&](bool occupied, int& r, int& c) {
    for (int tries = 0; tries < 200; ++tries) {
      r = static_cast<int>(rng() % 8), c = static_cast<int>(rng() % 8);
      if ((grid[r][c] != '.') == occupied) return true;
    }
    return false;
  };
  const int changes = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < changes; ++i) {
    int r, c, r2, c2;
    switch (rng() % 8) {
      case 0:
        if (any_square(true, r, c)) grid[r][c] = '.';
        break;
      case 1:
        if (any_square(false, r, c)) grid[r][c] = pieces[rng() % 12];
        break;
      case 2:
        if (any_square(true, r, c) && any_square(false, r2, c2)) std::swap(grid[r][c], grid[r2][c2]);
        break;
      case 3:
        if (any_square(true, r, c) && any_square(true, r2, c2)) std::swap(grid[r][c], grid[r2][c2]);
        break;
      case 4:
        side = side == "w" ? "b" : "w";
        break;
      case 5: {
        castling.clear();
        for (char ch : std::string("KQkq"))
          if (rng() % 2) castling += ch;
        if (castling.empty()) castling = "-";
        break;
      }
      default:
        ep = std::string(1, static_cast<char>('a' + rng() % 8)) + (rng() % 2 ? "3" : "6");
        break;
    }
  }
  std::string placement;
  for (int r = 0; r < 8; ++r) {
    int gap = 0;
    for (int c = 0; c < 8; ++c) {
      if (grid[r][c] == '.') { ++gap; continue; }
      if (gap) placement += static_cast<char>('0' + gap), gap = 0;
      placement += grid[r][c];
    }
    if (gap) placement += static_cast<char>('0' + gap);
    if (r < 7) placement += '/';
  }
  return placement + " " + side + " " + castling + " " + ep + " 0 1";
}

// FENs of lockstep random games (every third position), each damaged `per_fen` times.
inline void check_damaged_fens(std::uint32_t seed, int games, int max_plies, int per_fen, int& damaged,
                               int& accepted) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  LockstepGames lockstep(seed, games, max_plies);
  lockstep.run([&](mb::Position& m, bb::Position&, const Step& step) {
    if (step.ply % 3 == 0) fens.push_back(fen_of(m));
  });
  Counts n;
  damaged = accepted = 0;
  for (const std::string& fen : fens) {
    for (int k = 0; k < per_fen; ++k) {
      const std::string bad = damage(fen, rng);
      ++damaged;
      accepted += compare_fen(bad, n);
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::printf("damaged FENs %d, accepted by both %d\n", damaged, accepted);
}

}  // namespace quenfel::diffgen
