// Helpers of the bitboard tests: table set-up, FEN positions, perft, seeded random games.
#pragma once
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/board/position.h"
#include "bitboard/movegen/movegen.h"
#include "common/boards.h"
#include "common/fen.h"

namespace quenfel::bitboard::test {

// The tables are filled once per test binary, before any test runs.
inline const bool TABLES_READY = (quenfel::testing::init_boards(), true);

// A full FEN (extra fields ignored); fails the test when the placement is rejected.
inline Position position_from(const std::string& fen) {
  Position pos{};
  // Square indices start at 0 on this board, so a zeroed epSquare would name a real square; the
  // marker for none goes in before the reader runs.
  pos.epSquare = NO_SQUARE;
  if (!quenfel::testing::read_fen_text(pos, fen)) pos.ply = -1;
  return pos;
}

// "e4" gives file 4 and rank 3, counted from 0. The name is not checked: it must be a letter a to
// h, then a digit 1 to 8.
inline int square(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// Counts by making each generated move and testing the king afterwards, without calling
// legal_moves. Us must be the side to move and depth at least 1: the last level adds 1 per legal
// move, so the start position gives 20 at depth 1 and 400 at depth 2.
template <int Us> std::uint64_t perft(Position& pos, int depth) {
  constexpr int Them = opposite(Us);
  Move moves[MAX_MOVES];
  const int n = gen_all<Us>(pos, moves);
  std::uint64_t total = 0;
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, moves[i]);
    // kingSquare is read after the move, so a king move is judged on its destination.
    if (!attacked_by<Them>(pos, side<Us>(pos).kingSquare)) total += depth < 2 ? 1 : perft<Them>(pos, depth - 1);
    // Runs for illegal moves too, because the next move in the list needs the position as it was.
    unmake_move<Us>(pos, undo, moves[i]);
  }
  return total;
}
inline std::uint64_t perft(Position& pos, int depth) {
  return with_colour(pos.sideToMove, [&]<int Us> { return perft<Us>(pos, depth); });
}

// The leaf counts of the standard test positions.
struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};
inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// After c7c5, taking b5xc6 en passant would clear both pawns from the fifth rank and expose the a5
// king to the h5 rook, so it must not be counted.
inline constexpr const char* POS3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
inline constexpr const char* POS4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
// POS4 with ranks flipped and colours swapped, so its counts must equal those of POS4; a
// difference points at code that treats the sides unequally.
inline constexpr const char* POS4M = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";
inline constexpr const char* POS5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
inline constexpr const char* POS6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
inline const std::vector<PerftCase>& perft_cases() {
  static const std::vector<PerftCase> cases = {
      {"start", START_FEN, 1, 20},        {"start", START_FEN, 2, 400},
      {"start", START_FEN, 3, 8902},      {"start", START_FEN, 4, 197281},
      {"start", START_FEN, 5, 4865609},   {"start", START_FEN, 6, 119060324},
      {"kiwipete", KIWIPETE, 1, 48},      {"kiwipete", KIWIPETE, 2, 2039},
      {"kiwipete", KIWIPETE, 3, 97862},   {"kiwipete", KIWIPETE, 4, 4085603},
      {"kiwipete", KIWIPETE, 5, 193690690},
      {"pos3", POS3, 1, 14},              {"pos3", POS3, 2, 191},
      {"pos3", POS3, 3, 2812},            {"pos3", POS3, 4, 43238},
      {"pos3", POS3, 5, 674624},          {"pos3", POS3, 6, 11030083},
      {"pos4", POS4, 1, 6},               {"pos4", POS4, 2, 264},
      {"pos4", POS4, 3, 9467},            {"pos4", POS4, 4, 422333},
      {"pos4", POS4, 5, 15833292},
      {"pos4m", POS4M, 1, 6},             {"pos4m", POS4M, 2, 264},
      {"pos4m", POS4M, 3, 9467},          {"pos4m", POS4M, 4, 422333},
      {"pos4m", POS4M, 5, 15833292},
      {"pos5", POS5, 1, 44},              {"pos5", POS5, 2, 1486},
      {"pos5", POS5, 3, 62379},           {"pos5", POS5, 4, 2103487},
      {"pos5", POS5, 5, 89941194},
      {"pos6", POS6, 1, 46},              {"pos6", POS6, 2, 2079},
      {"pos6", POS6, 3, 89890},           {"pos6", POS6, 4, 3894594},
      {"pos6", POS6, 5, 164075551},
  };
  return cases;
}

// Deterministic xorshift64 for the random games.
class TestRandom {
 public:
  // Zero would stay zero through every shift and XOR, so it is replaced by 1.
  explicit TestRandom(std::uint64_t seed) : state_(seed ? seed : 1) {}
  // Each step is reversible, so a non-zero state never becomes zero. Seed 1 goes through 8193 and
  // 8257 and returns 1082269761.
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // n must be positive, since it is the divisor; random_games leaves its loop on an empty list
  // first.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

template <int Us> inline int legal(Position& pos, Move* list) { return legal_moves<Us>(pos, list); }
inline int legal(Position& pos, Move* list) {
  return with_colour(pos.sideToMove, [&]<int Us> { return legal_moves<Us>(pos, list); });
}
inline void make(Position& pos, UndoRecord& undo, Move m) {
  if (pos.sideToMove == WHITE) make_move<WHITE>(pos, undo, m);
  else make_move<BLACK>(pos, undo, m);
}
inline void unmake(Position& pos, const UndoRecord& undo, Move m) {
  // sideToMove is the side that did not make m.
  if (pos.sideToMove == BLACK) unmake_move<WHITE>(pos, undo, m);
  else unmake_move<BLACK>(pos, undo, m);
}

// Random games from several start positions: calls visit(pos) on every position reached
// (the start positions included), then plays a uniformly chosen legal move, up to
// max_plies per game or until the game has no legal move. The visitor may change the
// position as long as it restores it.
template <class Visit> void random_games(std::uint64_t seed, int games, int max_plies, Visit&& visit) {
  static const char* const starts[] = {START_FEN, KIWIPETE, POS3, POS4, POS4M, POS5, POS6,
                                       "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
                                       "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1"};
  TestRandom rng(seed);
  for (int g = 0; g < games; ++g) {
    // Starts are taken in turn: with nine of them, game 9 uses the first again. The games share
    // one generator, so each depends on the draws before it.
    Position pos = position_from(starts[g % (sizeof(starts) / sizeof(starts[0]))]);
    for (int ply = 0; ply < max_plies; ++ply) {
      // The visit comes before the move, so max_plies bounds the visits per game, start included.
      visit(pos);
      Move moves[MAX_MOVES];
      const int n = legal(pos, moves);
      if (n == 0 || pos.ply >= MAX_HISTORY - 1) break;
      UndoRecord undo;
      make(pos, undo, moves[rng.below(n)]);
    }
  }
}

// Sorting makes two lists comparable whatever order their generators use; duplicates stay, so a
// move listed twice still shows.
inline std::vector<std::uint32_t> sorted_words(const Move* moves, int n) {
  std::vector<std::uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(raw(moves[i]));
  std::sort(v.begin(), v.end());
  return v;
}

inline std::string move_text(Move m) {
  // Room for five characters, as in e7e8q, and the terminating zero.
  char buf[6];
  move_to_text(buf, m);
  return buf;
}
inline std::string list_text(const Move* moves, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s.push_back(' ');
    s.append(move_text(moves[i]));
  }
  return s;
}

}  // namespace quenfel::bitboard::test
