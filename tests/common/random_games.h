// Seeded random games on the mailbox board, for property tests: plays random legal moves
// from the start position and a few other positions and hands every position on the way to
// a visitor. Header only; include as "common/random_games.h".
//
//   quenfel::testing::RandomGames games(/*seed=*/7, /*games=*/100, /*max_plies=*/160);
//   games.run([](mailbox::Position& pos, const quenfel::testing::GameStep& step) { ... });
//
// The visitor may make and unmake moves on the position but must leave it as it found it.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "mailbox/movegen/movegen.h"
#include "common/boards.h"
#include "common/fen.h"

namespace quenfel::testing {

// Reads a whole FEN string (fields after the fourth are ignored).
inline bool set_fen(mailbox::Position& pos, const std::string& fen) {
  return read_fen_text(pos, fen);
}

// The legal move of the side to move with this coordinate text, NO_MOVE when none.
inline mailbox::Move find_move(mailbox::Position& pos, const char* text) {
  mailbox::Move list[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return mailbox::legal_moves<Us>(pos, list); });
  for (int i = 0; i < n; ++i) {
    char buf[8];
    mailbox::move_to_text(buf, list[i]);
    if (std::strcmp(buf, text) == 0) return list[i];
  }
  return mailbox::NO_MOVE;
}

// Makes a move of the side to move.
inline void play(mailbox::Position& pos, mailbox::Move m) {
  mailbox::UndoRecord undo;
  if (pos.sideToMove == WHITE) mailbox::make_move<WHITE>(pos, undo, m);
  else mailbox::make_move<BLACK>(pos, undo, m);
}

// Plays moves given as text (blank separated); false when one is not legal.
inline bool play_line(mailbox::Position& pos, const std::string& line) {
  std::istringstream in(line);
  for (std::string t; in >> t;) {
    const mailbox::Move m = find_move(pos, t.c_str());
    if (m == mailbox::NO_MOVE) return false;
    play(pos, m);
  }
  return true;
}

inline const std::vector<std::string>& random_game_starts() {
  static const std::vector<std::string> fens = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "4k3/1P4pp/8/2pP4/8/8/PP4p1/4K3 w - c6 0 1",
      // Pawns that meet with double steps: en passant all the time.
      "r3k2r/p1p1p1p1/8/1P1P1P1P/p1p1p1p1/8/1P1P1P1P/R3K2R w KQkq - 0 1",
      "r1bqkb1r/p1p1p1p1/2n2n2/1P1P1P1P/p1p1p1p1/2N2N2/1P1P1P1P/R1BQKB1R b KQkq - 0 1",
  };
  return fens;
}

// Where a visited position stands in its game.
struct GameStep {
  int game;           // 0-based game number
  int ply;            // moves played in this game so far
  mailbox::Move last; // the move that led here, NO_MOVE at a game's start
  // XOR of the en-passant keys make-move put into `key` since the game's start position was
  // read (a rebuild leaves them out, so key == rebuilt key ^ epKeys).
  Key epKeys;
};

class RandomGames {
 public:
  RandomGames(std::uint32_t seed, int games, int max_plies) : rng_(seed), games_(games), max_plies_(max_plies) {}

  template <class Visit> void run(Visit&& visit) {
    quenfel::testing::init_boards();
    auto pos = std::make_unique<mailbox::Position>();
    const auto& starts = random_game_starts();
    for (int g = 0; g < games_; ++g) {
      set_fen(*pos, starts[g % starts.size()]);
      GameStep step{g, 0, mailbox::NO_MOVE, 0};
      for (;;) {
        visit(*pos, step);
        if (step.ply >= max_plies_ || pos->rule50 >= 100 || pos->ply >= MAX_HISTORY - 8) break;
        mailbox::Move list[MAX_MOVES];
        const int n = with_colour(pos->sideToMove, [&]<int Us> { return mailbox::legal_moves<Us>(*pos, list); });
        if (n == 0) break;
        // Prefer captures half of the time, so that games reach endgames and promotions,
        // and pawn double steps one time in eight, so that en passant comes up.
        int caps[MAX_MOVES], doubles[MAX_MOVES];
        int nc = 0, nd = 0;
        for (int i = 0; i < n; ++i) {
          const mailbox::Move m = list[i];
          if (mailbox::is_tactical(m)) caps[nc++] = i;
          else if (mailbox::moving_type(m) == PAWN && (mailbox::to_sq(m) - mailbox::from_sq(m) == 32 ||
                                                       mailbox::from_sq(m) - mailbox::to_sq(m) == 32))
            doubles[nd++] = i;
        }
        const unsigned roll = rng_() % 8;
        int pick = static_cast<int>(rng_() % n);
        if (roll < 4 && nc > 0) pick = caps[rng_() % nc];
        else if (roll == 4 && nd > 0) pick = doubles[rng_() % nd];
        play(*pos, list[pick]);
        if (pos->epSquare) step.epKeys ^= mailbox::ZobristEnPassant[pos->epSquare];
        ++step.ply;
        step.last = list[pick];
      }
    }
  }

 private:
  std::mt19937 rng_;
  int games_;
  int max_plies_;
};

}  // namespace quenfel::testing
