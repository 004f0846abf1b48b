// What the board fuzz targets check on every position they reach, for either board: the
// incremental state agrees with a fresh recomputation, make/unmake restores the position,
// the generators agree with each other, and the stored-move tests agree with generation.
// Compiled for the mailbox board, or for the bitboard board with FUZZ_BITBOARD defined.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef FUZZ_BITBOARD
#include "bitboard/board.h"
namespace board = quenfel::bitboard;
using FuzzedBoard = quenfel::BitboardBoard;
#else
#include "mailbox/board.h"
namespace board = quenfel::mailbox;
using FuzzedBoard = quenfel::MailboxBoard;
#endif

namespace fuzz {

using namespace quenfel;
using board::Move;
using board::Position;
using board::UndoRecord;

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}
#define FUZZ_CHECK(cond)                                        \
  do {                                                          \
    if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__);       \
  } while (0)

inline void init_board() { FuzzedBoard::init(); }

// A position from the four FEN fields; false when the text is no position the engine takes.
inline bool load_fen(Position& pos, const char* placement, const char* side, const char* castling,
                     const char* en_passant) {
  if (!board::read_fen(pos, placement, side, castling, en_passant)) return false;
  if (board::position_problem(pos) != nullptr) return false;
  const char* notes[5] = {};
  board::drop_impossible_rights(pos, notes);
  return true;
}

inline Position start_position() {
  Position pos{};
  board::set_start_position(pos);
  return pos;
}

// ---------------------------------------------------------------------------------------
// Comparing positions

#ifdef FUZZ_BITBOARD
inline bool same_sides(const board::SideBlock& a, const board::SideBlock& b) {
  return a.officerCount == b.officerCount && a.pawnCount == b.pawnCount && a.knightCount == b.knightCount &&
         a.bishopCount == b.bishopCount && a.rookCount == b.rookCount && a.queenCount == b.queenCount &&
         a.kingSquare == b.kingSquare && a.pawns == b.pawns && a.knights == b.knights && a.bishops == b.bishops &&
         a.rooks == b.rooks && a.queens == b.queens && a.all == b.all;
}
inline void check_lists(const Position&) {}
#else
inline bool same_list(int na, const int* a, int nb, const int* b) {
  if (na != nb || na < 0 || na > 16) return false;
  int sa[16], sb[16];
  std::copy(a, a + na, sa);
  std::copy(b, b + nb, sb);
  std::sort(sa, sa + na);
  std::sort(sb, sb + nb);
  return std::equal(sa, sa + na, sb);
}
inline bool same_sides(const board::SideBlock& a, const board::SideBlock& b) {
  return a.officerCount == b.officerCount && a.kingSquare == b.kingSquare &&
         same_list(a.pawnCount, a.pawnList, b.pawnCount, b.pawnList) &&
         same_list(a.knightCount, a.knightList, b.knightCount, b.knightList) &&
         same_list(a.bishopCount, a.bishopList, b.bishopCount, b.bishopList) &&
         same_list(a.rookCount, a.rookList, b.rookCount, b.rookList) &&
         same_list(a.queenCount, a.queenList, b.queenCount, b.queenList) &&
         std::memcmp(a.pawnRankBits, b.pawnRankBits, sizeof a.pawnRankBits) == 0 &&
         std::memcmp(a.pawnAttackCount, b.pawnAttackCount, sizeof a.pawnAttackCount) == 0;
}
// Every list entry holds the piece of its list, and listIndex points back at the entry.
inline void check_lists(const Position& pos) {
  auto check = [&](int count, const int* list, int code) {
    FUZZ_CHECK(count >= 0 && count <= 16);
    for (int i = 0; i < count; ++i) {
      FUZZ_CHECK(board::on_board(list[i]));
      FUZZ_CHECK(pos.board[list[i]] == code);
      FUZZ_CHECK(pos.listIndex[list[i]] == i);
    }
  };
  for (int colour : {WHITE, BLACK}) {
    const board::SideBlock& s = colour == WHITE ? pos.white : pos.black;
    check(s.pawnCount, s.pawnList, colour | PAWN);
    check(s.knightCount, s.knightList, colour | KNIGHT);
    check(s.bishopCount, s.bishopList, colour | BISHOP);
    check(s.rookCount, s.rookList, colour | ROOK);
    check(s.queenCount, s.queenList, colour | QUEEN);
    FUZZ_CHECK(pos.board[s.kingSquare] == (colour | KING));
  }
}
#endif

// Everything make/unmake has to give back.
inline bool same_position(const Position& a, const Position& b) {
  return std::memcmp(a.board, b.board, sizeof a.board) == 0 &&
         std::memcmp(a.castleCounter, b.castleCounter, sizeof a.castleCounter) == 0 &&
         a.sideToMove == b.sideToMove && a.epSquare == b.epSquare && a.rule50 == b.rule50 &&
         a.lastCaptureSquare == b.lastCaptureSquare && a.ply == b.ply && a.key == b.key &&
         a.pawnKey == b.pawnKey && a.materialKey == b.materialKey && same_sides(a.white, b.white) &&
         same_sides(a.black, b.black);
}

// The incremental piece sets and the pawn and material keys equal a recomputation from
// the board. (The main key also carries en-passant terms that only moves add.)
inline void check_consistent(const Position& pos) {
  static Position fresh;  // large; one per process
  fresh = pos;
  board::recompute_position(fresh);
  FUZZ_CHECK(fresh.pawnKey == pos.pawnKey);
  FUZZ_CHECK(fresh.materialKey == pos.materialKey);
  FUZZ_CHECK(same_sides(fresh.white, pos.white));
  FUZZ_CHECK(same_sides(fresh.black, pos.black));
  FUZZ_CHECK(pos.sideToMove == WHITE || pos.sideToMove == BLACK);
  check_lists(pos);
}

// ---------------------------------------------------------------------------------------
// Generators

using MoveList = std::vector<std::uint32_t>;

inline MoveList sorted(const Move* moves, int n) {
  MoveList v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint32_t>(moves[i]));
  std::sort(v.begin(), v.end());
  return v;
}

// The legal moves, after checking that the generators agree: captures and quiets make up
// gen_all, legal_moves is gen_all less the moves that leave the king attacked, the
// evasions are exactly the legal moves when in check, every quiet check is a quiet move
// that checks, and both stored-move tests accept every generated move.
template <int Us> MoveList checked_legal_moves(Position& pos) {
  constexpr int Them = opposite(Us);
  Move all[MAX_MOVES], caps[MAX_MOVES], quiets[MAX_MOVES], legal[MAX_MOVES];
  const int n_all = board::gen_all<Us>(pos, all);
  const int n_caps = board::gen_captures<Us>(pos, caps);
  const int n_quiets = board::gen_quiets<Us>(pos, quiets);
  FUZZ_CHECK(n_all >= 0 && n_all <= MAX_MOVES && n_caps + n_quiets == n_all);
  MoveList both = sorted(caps, n_caps);
  const MoveList q = sorted(quiets, n_quiets);
  both.insert(both.end(), q.begin(), q.end());
  std::sort(both.begin(), both.end());
  const MoveList all_sorted = sorted(all, n_all);
  FUZZ_CHECK(both == all_sorted);
  FUZZ_CHECK(std::adjacent_find(all_sorted.begin(), all_sorted.end()) == all_sorted.end());

  MoveList kept;
  const Position before = pos;
  for (int i = 0; i < n_all; ++i) {
    FUZZ_CHECK(board::move_valid<Us>(pos, all[i]) == 1);
    FUZZ_CHECK(board::move_generated<Us>(pos, all[i]) == 1);
    UndoRecord undo;
    board::make_move<Us>(pos, undo, all[i]);
    if (!board::attacked_by<Them>(pos, board::side<Us>(pos).kingSquare)) kept.push_back(static_cast<std::uint32_t>(all[i]));
    board::unmake_move<Us>(pos, undo, all[i]);
    FUZZ_CHECK(same_position(pos, before));
  }
  std::sort(kept.begin(), kept.end());
  const int n_legal = board::legal_moves<Us>(pos, legal);
  const MoveList legal_sorted = sorted(legal, n_legal);
  FUZZ_CHECK(legal_sorted == kept);

  if (board::in_check<Us>(pos)) {
    Move ev[MAX_MOVES];
    const int n_ev = board::gen_evasions<Us>(pos, ev);
    FUZZ_CHECK(n_ev >= 0 && n_ev <= MAX_MOVES);
    FUZZ_CHECK(sorted(ev, n_ev) == legal_sorted);
  } else {
    Move qc[MAX_MOVES];
    const int n_qc = board::gen_quiet_checks<Us>(pos, qc);
    FUZZ_CHECK(n_qc >= 0 && n_qc <= MAX_MOVES);
    const MoveList qc_sorted = sorted(qc, n_qc);
    FUZZ_CHECK(std::adjacent_find(qc_sorted.begin(), qc_sorted.end()) == qc_sorted.end());
    for (int i = 0; i < n_qc; ++i) {
      FUZZ_CHECK(std::binary_search(q.begin(), q.end(), static_cast<std::uint32_t>(qc[i])));
      FUZZ_CHECK(board::gives_check<Us>(pos, qc[i]) == 1);
      FUZZ_CHECK(same_position(pos, before));
    }
  }
  return legal_sorted;
}

inline MoveList checked_legal_moves(Position& pos) {
  return pos.sideToMove == WHITE ? checked_legal_moves<WHITE>(pos) : checked_legal_moves<BLACK>(pos);
}

// Moves that a generator of the same colour produced in another position, tried here as
// the search tries its killers (quiet moves only: captures and promotions are never
// killers): the fast test must accept exactly the moves that the exact test finds, or the
// search would make a move that this position does not have.
template <int Us> void check_stored_moves(const Position& pos, const MoveList& elsewhere) {
  for (std::uint32_t word : elsewhere) {
    const Move m = static_cast<Move>(word);
    if (board::is_tactical(m)) continue;
    const int valid = board::move_valid<Us>(pos, m), generated = board::move_generated<Us>(pos, m);
    if (valid != generated) {
      char text[8];
      board::move_to_text(text, m);
      std::fprintf(stderr, "stored move %s (0x%x): move_valid %d, move_generated %d\n", text, word, valid,
                   generated);
    }
    FUZZ_CHECK(valid == generated);
  }
}

inline void check_stored_moves(const Position& pos, const MoveList& elsewhere) {
  if (pos.sideToMove == WHITE) check_stored_moves<WHITE>(pos, elsewhere);
  else check_stored_moves<BLACK>(pos, elsewhere);
}

// Pseudo-legal moves of the side to move (for the stored-move check elsewhere).
inline MoveList pseudo_legal_moves(const Position& pos) {
  Move all[MAX_MOVES];
  const int n = pos.sideToMove == WHITE ? board::gen_all<WHITE>(pos, all) : board::gen_all<BLACK>(pos, all);
  return sorted(all, n);
}

// Makes m for the side to move, checks the result and returns the undo record.
inline UndoRecord make_checked(Position& pos, Move m) {
  UndoRecord undo;
  if (pos.sideToMove == WHITE) {
    board::make_move<WHITE>(pos, undo, m);
    FUZZ_CHECK(!board::attacked_by<BLACK>(pos, pos.white.kingSquare));
  } else {
    board::make_move<BLACK>(pos, undo, m);
    FUZZ_CHECK(!board::attacked_by<WHITE>(pos, pos.black.kingSquare));
  }
  check_consistent(pos);
  return undo;
}

inline void unmake(Position& pos, const UndoRecord& undo, Move m) {
  // The side that made m is the one not to move now.
  if (pos.sideToMove == BLACK) board::unmake_move<WHITE>(pos, undo, m);
  else board::unmake_move<BLACK>(pos, undo, m);
}

// Splits text at blanks into NUL-terminated words (the data is copied).
struct Words {
  std::vector<char> text;
  std::vector<const char*> words;
  Words(const std::uint8_t* data, std::size_t size) : text(data, data + size) {
    text.push_back('\0');
    char* p = text.data();
    char* end = p + size;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r' || *p == '\0')) *p++ = '\0';
      if (p == end) break;
      words.push_back(p);
      while (p < end && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != '\0') ++p;
    }
  }
  const char* operator[](std::size_t i) const { return i < words.size() ? words[i] : ""; }
};

}  // namespace fuzz
