// Perft on the mailbox board two ways, and the reference counts of the standard positions.
#pragma once
#include <cstdint>
#include <ostream>

#include <string>
#include <vector>

#include "common/board_perft.h"
#include "mailbox/board.h"

namespace quenfel::testing {

// Through the legal list (the root search and move text use it), and the way the search
// meets moves (evasions when in check, else captures and quiet moves filtered by the
// picker's legality test); depth 1 counts the list.
inline std::uint64_t perft_legal(mailbox::Position& pos, int depth) { return board_perft<MailboxBoard>(pos, depth, false); }
inline std::uint64_t perft_staged(mailbox::Position& pos, int depth) { return board_perft<MailboxBoard>(pos, depth, true); }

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

// The cases of the fast suite (deep false) or of the slow one, and their names in listings.
inline std::vector<PerftCase> perft_table_cases(bool deep) {
  std::vector<PerftCase> cases;
  for (const PerftCase& c : PERFT_TABLE)
    if ((c.nodes > FAST_PERFT_LIMIT) == deep) cases.push_back(c);
  return cases;
}
template <class Info> std::string perft_case_name(const Info& info) {
  return std::string(info.param.name) + "_depth" + std::to_string(info.param.depth);
}

}  // namespace quenfel::testing
