// Both boards side by side: square and move-word conversion, FEN in and out, and seeded
// random games played on the mailbox and the bitboard board in lockstep. Header only.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/board/position.h"
#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "common/boards.h"
#include "common/chess960_data.h"
#include "common/fen.h"
#include "common/random_games.h"
#include "bitboard/movegen/movegen.h"
#include "mailbox/movegen/movegen.h"
#include "shell/move_text.h"

namespace quenfel::diffgen {

namespace mb = quenfel::mailbox;
namespace bb = quenfel::bitboard;

// Squares: mailbox a1 = 68 (+1 a file, +16 a rank), bitboard a1 = 0 (+1, +8).
constexpr int to_mailbox_square(int s) { return mb::make_square(s & 7, s >> 3); }
constexpr int to_bitboard_square(int s) { return ((s >> 4) - 4) * 8 + (s & 15) - 4; }

// The same move in the other board's word: squares converted, type, captured code,
// promotion type and the special bit copied.
// A Chess960 castling carries its rook as well.
inline bb::Move to_bitboard(mb::Move m) {
  if (mb::moving_type(m) == KING && mb::is_special(m))
    return bb::make_castling_word(to_bitboard_square(mb::from_sq(m)), to_bitboard_square(mb::to_sq(m)),
                                  to_bitboard_square(mb::castling_rook_from(m)), (mb::raw(m) >> 28) != 0);
  return bb::make_move_word(to_bitboard_square(mb::from_sq(m)), to_bitboard_square(mb::to_sq(m)),
                            mb::moving_type(m), mb::captured_code(m), mb::promotion_type(m), mb::is_special(m));
}
inline mb::Move to_mailbox(bb::Move m) {
  if (bb::moving_type(m) == KING && bb::is_special(m))
    return mb::make_castling_word(to_mailbox_square(bb::from_sq(m)), to_mailbox_square(bb::to_sq(m)),
                                  to_mailbox_square(bb::castling_rook_from(m)), (bb::raw(m) >> 24) != 0);
  return mb::make_move_word(to_mailbox_square(bb::from_sq(m)), to_mailbox_square(bb::to_sq(m)),
                            bb::moving_type(m), bb::captured_code(m), bb::promotion_type(m), bb::is_special(m));
}

inline std::string text(mb::Move m, bool chess960 = false) {
  char buf[8];
  mb::move_to_text(buf, m, chess960);
  return buf;
}
inline std::string text(bb::Move m, bool chess960 = false) {
  char buf[8];
  bb::move_to_text(buf, m, chess960);
  return buf;
}

// A move list as a sorted list of texts, and as sorted mailbox words (the bitboard's
// converted), for comparing sets.
inline std::vector<std::string> texts(const mb::Move* list, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(text(list[i]));
  std::sort(v.begin(), v.end());
  return v;
}
inline std::vector<std::string> texts(const bb::Move* list, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(text(list[i]));
  std::sort(v.begin(), v.end());
  return v;
}
inline std::vector<std::uint32_t> words(const mb::Move* list, int n) {
  std::vector<std::uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(mb::raw(list[i]));
  std::sort(v.begin(), v.end());
  return v;
}
inline std::vector<std::uint32_t> words(const bb::Move* list, int n) {
  std::vector<std::uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(mb::raw(to_mailbox(list[i])));
  std::sort(v.begin(), v.end());
  return v;
}
inline std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& t : v) s += (s.empty() ? "" : " ") + t;
  return s;
}

// The four FEN fields read into a position (fields after the fourth are ignored).
template <class Position> inline bool read(Position& pos, const std::string& fen) {
  return testing::read_fen_text(pos, fen);
}

using testing::fen_of;

// Colour-dispatching wrappers.
inline int legal(mb::Position& pos, mb::Move* list) {
  return with_colour(pos.sideToMove, [&]<int Us> { return mb::legal_moves<Us>(pos, list); });
}
inline int legal(bb::Position& pos, bb::Move* list) {
  return with_colour(pos.sideToMove, [&]<int Us> { return bb::legal_moves<Us>(pos, list); });
}
inline void play(mb::Position& pos, mb::Move m) {
  mb::UndoRecord undo;
  if (pos.sideToMove == WHITE) mb::make_move<WHITE>(pos, undo, m);
  else mb::make_move<BLACK>(pos, undo, m);
}
inline void play(bb::Position& pos, bb::Move m) {
  bb::UndoRecord undo;
  if (pos.sideToMove == WHITE) bb::make_move<WHITE>(pos, undo, m);
  else bb::make_move<BLACK>(pos, undo, m);
}

// The legal move with this text in a legal list, or NO_MOVE.
template <class Move> Move find_text(const Move* list, int n, const std::string& t, bool chess960 = false) {
  for (int i = 0; i < n; ++i)
    if (text(list[i], chess960) == t) return list[i];
  return Move(0);
}

// Chess960 positions: the start positions and middlegames of the perft data.
inline std::vector<std::string> chess960_starts() {
  std::vector<std::string> v;
  for (const testing::Chess960Case& c : testing::chess960_cases()) v.push_back(c.fen);
  return v;
}

// Start positions: the usual test positions, en passant that meets check and pins,
// promotions, castling with attacked squares.
inline std::vector<std::string> lockstep_starts() {
  std::vector<std::string> v = testing::random_game_starts();
  const char* more[] = {
      "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
      "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1",
      "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",          // the pawn that checks can be taken en passant
      "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",          // en passant would open the rank to the king
      "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",  // castling through attacked squares
      "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",    // promotions with and without capture
      "4k3/8/5N2/8/8/8/8/4RK2 b - - 0 1",           // double check
      "r3k2r/pb3p2/5npp/n2p4/1p1PPB2/6P1/P2N1PBP/R3K2R w KQkq - 0 1",
      "2r1k2r/3bbppp/p3pn2/1p1pB3/3P4/P1NB1N2/1PP2PPP/R3K2R b KQk - 0 1",
  };
  for (const char* f : more) v.push_back(f);
  return v;
}

struct Step {
  int game;
  int ply;
  bool mailbox_picked;  // the move that led here was picked on the mailbox board
};

// Random games played on both boards at once. Even plies pick a random legal move on the
// mailbox and find it by its text on the bitboard, odd plies the other way round (with
// chess960 from Chess960 positions, read and written by the Chess960 rules). Before
// each move the two legal lists must name the same moves; on a mismatch the test fails
// and the game ends. The visitor gets both positions and may make and unmake moves on them
// as long as it leaves them as it found them.
class LockstepGames {
 public:
  LockstepGames(std::uint32_t seed, int games, int max_plies, bool chess960 = false)
      : rng_(seed), games_(games), max_plies_(max_plies), chess960_(chess960) {}

  int positions() const { return positions_; }

  template <class Visit> void run(Visit&& visit) {
    quenfel::testing::init_boards();
    auto m = std::make_unique<mb::Position>();
    auto b = std::make_unique<bb::Position>();
    auto mcopy = std::make_unique<mb::Position>();
    auto bcopy = std::make_unique<bb::Position>();
    const std::vector<std::string> starts = chess960_ ? chess960_starts() : lockstep_starts();
    for (int g = 0; g < games_; ++g) {
      const std::string& fen = starts[g % starts.size()];
      *m = mb::Position{};
      *b = bb::Position{};
      EXPECT_TRUE(testing::read_fen_text(*m, fen, chess960_) && testing::read_fen_text(*b, fen, chess960_)) << fen;
      EXPECT_EQ(mb::position_problem(*m), nullptr) << fen;
      Step step{g, 0, false};
      for (;;) {
        ++positions_;
        visit(*m, *b, step);
        if (::testing::Test::HasFatalFailure()) return;
        if (step.ply >= max_plies_ || m->rule50 >= 100 || m->ply >= MAX_HISTORY - 8) break;
        mb::Move ml[MAX_MOVES];
        bb::Move bl[MAX_MOVES];
        const int mn = legal(*m, ml), bn = legal(*b, bl);
        const std::vector<std::string> mt = texts(ml, mn), bt = texts(bl, bn);
        if (mt != bt) {
          ADD_FAILURE() << "legal moves differ in " << fen_of(*m) << "\n mailbox:  " << joined(mt)
                        << "\n bitboard: " << joined(bt);
          break;
        }
        if (mn == 0) break;
        const bool mailbox_picks = step.ply % 2 == 0;
        std::string t;
        if (mailbox_picks) t = text(ml[pick(ml, mn)], chess960_);
        else t = text(bl[pick(bl, bn)], chess960_);
        const mb::Move mm = find_text(ml, mn, t, chess960_);
        const bb::Move bm = find_text(bl, bn, t, chess960_);
        // The parsers find the same words (they rebuild the position, so on copies).
        std::memcpy(mcopy.get(), m.get(), sizeof(mb::Position));
        std::memcpy(bcopy.get(), b.get(), sizeof(bb::Position));
        EXPECT_EQ(quenfel::text_to_move(*mcopy, t.c_str(), chess960_), mm) << t << " in " << fen_of(*m);
        EXPECT_EQ(quenfel::text_to_move(*bcopy, t.c_str(), chess960_), bm) << t << " in " << fen_of(*m);
        EXPECT_EQ(to_bitboard(mm), bm) << t << " in " << fen_of(*m);
        play(*m, mm);
        play(*b, bm);
        ++step.ply;
        step.mailbox_picked = mailbox_picks;
      }
    }
  }

 private:
  // Captures and promotions half of the time, so that games reach endgames and promotions;
  // pawn double steps and castling one time in eight each, so that en passant and castling
  // come up often.
  template <class Move> int pick(const Move* list, int n) {
    int tactical[MAX_MOVES], special[MAX_MOVES];
    int nt = 0, ns = 0;
    for (int i = 0; i < n; ++i) {
      const std::string t = text(list[i]);
      const bool tact = is_tactical(list[i]);
      const bool dbl = moving_type(list[i]) == PAWN && !tact && (t[3] - t[1] == 2 || t[1] - t[3] == 2);
      const bool castle = moving_type(list[i]) == KING && is_special(list[i]);
      if (tact) tactical[nt++] = i;
      else if (dbl || castle) special[ns++] = i;
    }
    const unsigned roll = rng_() % 8;
    if (roll < 4 && nt > 0) return tactical[rng_() % nt];
    if (roll == 4 && ns > 0) return special[rng_() % ns];
    return static_cast<int>(rng_() % n);
  }

  std::mt19937 rng_;
  int games_;
  int max_plies_;
  bool chess960_;
  int positions_ = 0;
};

}  // namespace quenfel::diffgen
