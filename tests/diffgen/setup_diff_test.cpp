// Positions from outside: both boards accept and reject the same FENs (position_problem)
// and drop the same castling and en-passant rights, on handmade FENs and on FENs of random
// games damaged at random; the positions both accept then generate the same moves.
#include <gtest/gtest.h>

#include "compare.h"

namespace quenfel::diffgen {
namespace {

struct Verdict {
  bool read_ok;
  bool accepted;  // read and no problem
  int dropped;
  int counters[64];
  int ep;  // bitboard numbering, 64 = none
};

Verdict judge(mb::Position& pos, const std::string& fen) {
  Verdict v{};
  v.read_ok = read(pos, fen);
  v.accepted = v.read_ok && mb::position_problem(pos) == nullptr;
  if (!v.accepted) return v;
  const char* notes[5];
  v.dropped = mb::drop_impossible_rights(pos, notes);
  for (int s = 0; s < 64; ++s) v.counters[s] = pos.castleCounter[to_mailbox_square(s)];
  v.ep = pos.epSquare ? to_bitboard_square(pos.epSquare) : 64;
  return v;
}
Verdict judge(bb::Position& pos, const std::string& fen) {
  Verdict v{};
  v.read_ok = read(pos, fen);
  v.accepted = v.read_ok && bb::position_problem(pos) == nullptr;
  if (!v.accepted) return v;
  const char* notes[5];
  v.dropped = bb::drop_impossible_rights(pos, notes);
  for (int s = 0; s < 64; ++s) v.counters[s] = pos.castleCounter[s];
  v.ep = pos.epSquare;
  return v;
}

// Judges one FEN on both boards; compares the moves when both accept it. Returns whether
// both accepted it.
bool compare_fen(const std::string& fen, Counts& n) {
  auto m = std::make_unique<mb::Position>();
  auto b = std::make_unique<bb::Position>();
  const Verdict mv = judge(*m, fen), bv = judge(*b, fen);
  // The mailbox reader refuses more than 16 pieces of a kind, which the bitboard one reads
  // and then rejects as unreachable material; both end with the FEN rejected.
  EXPECT_EQ(mv.accepted, bv.accepted) << fen << " (read " << mv.read_ok << " " << bv.read_ok << ")";
  if (!mv.accepted || !bv.accepted) return false;
  EXPECT_EQ(mv.dropped, bv.dropped) << fen;
  EXPECT_TRUE(std::equal(mv.counters, mv.counters + 64, bv.counters)) << "castling counters after the drops: " << fen;
  EXPECT_EQ(mv.ep, bv.ep) << fen;
  if (m->sideToMove == WHITE) compare_position<WHITE>(*m, *b, n);
  else compare_position<BLACK>(*m, *b, n);
  return true;
}

TEST(DiffSetup, HandmadePositions) {
  init_tables();
  const struct {
    const char* fen;
    bool accepted;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
      {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},   // no black king
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNK w kq - 0 1", false},     // two white kings
      {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", false},                             // pawn on the first rank
      {"3Pk3/8/8/8/8/8/8/4K3 w - - 0 1", false},                             // pawn on the last rank
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", false},                      // nine pawns
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", false},                     // a promoted queen, no pawn missing
      {"4k3/8/8/8/8/8/1PPPPPPP/QQ2K3 w - - 0 1", true},                      // one pawn missing
      {"4k3/8/8/8/8/8/8/NNNBBBBK w - - 0 1", true},                          // three promoted pieces
      {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - - 0 1", false},                 // seventeen queens
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false},                            // the side not to move in check
      {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", true},                             // the side to move in check
      {"4k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true},                          // rights without black rooks
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", true},                        // white king off e1
      {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", true},                       // a1 rook moved
      {"r3k2r/8/8/8/8/8/8/R3K2B w KQkq - 0 1", true},                        // a bishop on h1
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true},                           // a usable en-passant square
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", true},                           // wrong side for it
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", true},                            // no pawn to take
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", true},                           // our own pawn in front
      {"4k3/8/3B4/3pP3/8/8/8/4K3 w - d6 0 1", true},                         // the square is occupied
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", true},                         // ... by one of theirs
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", true},
      {"4k3/8/8/8/3Pp3/3b4/8/4K3 b - d3 0 1", true},                         // the square is occupied
      {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", true},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", true},                           // rank of the other side
      {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", true},                           // the checking pawn en passant
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", true},                            // a file without a rank
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d66 0 1", true},                          // two rank-6 steps: no square
      {"4k3/8/8/3pP3/8/8/8/4K3 w - 6d6 0 1", true},
  };
  Counts n;
  for (const auto& c : cases) {
    EXPECT_EQ(compare_fen(c.fen, n), c.accepted) << c.fen;
  }
}

// One to three random changes to a FEN: a piece removed, added, moved or two squares
// swapped, the side to move flipped, castling rights or an en-passant square claimed.
std::string damage(const std::string& fen, std::mt19937& rng) {
  const Fen f(fen);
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

TEST(DiffSetup, DamagedPositionsFromRandomGames) {
  std::mt19937 rng(4242);
  std::vector<std::string> fens;
  LockstepGames games(5, 60, 120);
  games.run([&](mb::Position& m, bb::Position&, const Step& step) {
    if (step.ply % 3 == 0) fens.push_back(fen_of(m));
  });
  Counts n;
  int accepted = 0, damaged = 0;
  for (const std::string& fen : fens) {
    for (int k = 0; k < 3; ++k) {
      const std::string bad = damage(fen, rng);
      ++damaged;
      accepted += compare_fen(bad, n);
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(accepted, damaged / 5);
  EXPECT_GT(damaged - accepted, damaged / 5);
  std::printf("damaged FENs %d, accepted by both %d\n", damaged, accepted);
}

}  // namespace
}  // namespace quenfel::diffgen
