// Perft on the mailbox board two ways, and the reference counts of the standard positions.
#pragma once
#include <cstdint>
#include <ostream>

#include "mailbox/board/position.h"
#include "mailbox/movegen/movegen.h"

namespace quenfel::testing {

// Through the legal list (the root search and move text use it); depth 1 counts the list.
template <int Us> std::uint64_t perft_legal(mailbox::Position& pos, int depth) {
  mailbox::Move list[MAX_MOVES];
  const int n = mailbox::legal_moves<Us>(pos, list);
  if (depth <= 1) return depth == 1 ? static_cast<std::uint64_t>(n) : 1;
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    mailbox::UndoRecord undo;
    mailbox::make_move<Us>(pos, undo, list[i]);
    nodes += perft_legal<opposite(Us)>(pos, depth - 1);
    mailbox::unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

// The way the search meets moves: evasions when in check, else captures and quiet moves
// filtered by the picker's legality test.
template <int Us> int staged_legal_moves(mailbox::Position& pos, mailbox::Move* list) {
  if (mailbox::in_check<Us>(pos)) return mailbox::gen_evasions<Us>(pos, list);
  mailbox::Move pseudo[MAX_MOVES];
  int n = mailbox::gen_captures<Us>(pos, pseudo);
  n += mailbox::gen_quiets<Us>(pos, pseudo + n);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (mailbox::pseudo_legal_is_legal<Us>(pos, pseudo[i])) list[count++] = pseudo[i];
  return count;
}

template <int Us> std::uint64_t perft_staged(mailbox::Position& pos, int depth) {
  mailbox::Move list[MAX_MOVES];
  const int n = staged_legal_moves<Us>(pos, list);
  if (depth <= 1) return depth == 1 ? static_cast<std::uint64_t>(n) : 1;
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    mailbox::UndoRecord undo;
    mailbox::make_move<Us>(pos, undo, list[i]);
    nodes += perft_staged<opposite(Us)>(pos, depth - 1);
    mailbox::unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

inline std::uint64_t perft_legal(mailbox::Position& pos, int depth) {
  return pos.sideToMove == WHITE ? perft_legal<WHITE>(pos, depth) : perft_legal<BLACK>(pos, depth);
}
inline std::uint64_t perft_staged(mailbox::Position& pos, int depth) {
  return pos.sideToMove == WHITE ? perft_staged<WHITE>(pos, depth) : perft_staged<BLACK>(pos, depth);
}

struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};
// How a case shows in test listings.
inline void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name << " depth " << c.depth; }

// The standard public perft positions with their leaf counts.
inline constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
inline constexpr const char* POS3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
inline constexpr const char* POS4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
inline constexpr const char* POS4M = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";
inline constexpr const char* POS5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
inline constexpr const char* POS6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

inline constexpr PerftCase PERFT_TABLE[] = {
    {"start", START, 1, 20},
    {"start", START, 2, 400},
    {"start", START, 3, 8902},
    {"start", START, 4, 197281},
    {"start", START, 5, 4865609},
    {"start", START, 6, 119060324},
    {"kiwipete", KIWIPETE, 1, 48},
    {"kiwipete", KIWIPETE, 2, 2039},
    {"kiwipete", KIWIPETE, 3, 97862},
    {"kiwipete", KIWIPETE, 4, 4085603},
    {"kiwipete", KIWIPETE, 5, 193690690},
    {"pos3", POS3, 1, 14},
    {"pos3", POS3, 2, 191},
    {"pos3", POS3, 3, 2812},
    {"pos3", POS3, 4, 43238},
    {"pos3", POS3, 5, 674624},
    {"pos3", POS3, 6, 11030083},
    {"pos4", POS4, 1, 6},
    {"pos4", POS4, 2, 264},
    {"pos4", POS4, 3, 9467},
    {"pos4", POS4, 4, 422333},
    {"pos4", POS4, 5, 15833292},
    {"pos4m", POS4M, 1, 6},
    {"pos4m", POS4M, 2, 264},
    {"pos4m", POS4M, 3, 9467},
    {"pos4m", POS4M, 4, 422333},
    {"pos4m", POS4M, 5, 15833292},
    {"pos5", POS5, 1, 44},
    {"pos5", POS5, 2, 1486},
    {"pos5", POS5, 3, 62379},
    {"pos5", POS5, 4, 2103487},
    {"pos5", POS5, 5, 89941194},
    {"pos6", POS6, 1, 46},
    {"pos6", POS6, 2, 2079},
    {"pos6", POS6, 3, 89890},
    {"pos6", POS6, 4, 3894594},
    {"pos6", POS6, 5, 164075551},
};

// Counts up to this size run in the fast suite; the deeper ones in the slow one.
inline constexpr std::uint64_t FAST_PERFT_LIMIT = 5'000'000;

}  // namespace quenfel::testing
