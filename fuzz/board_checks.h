// What the board fuzz targets check on every position they reach, for either board: the
// incremental state agrees with a fresh recomputation, make/unmake restores the position,
// the generators agree with each other, and the stored-move tests agree with generation.
// Written once as templates over the board traits B (MailboxBoard, BitboardBoard); the
// board's free functions are found by argument-dependent lookup on its Position.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitboard/board.h"
#include "mailbox/board.h"

namespace fuzz {

using namespace quenfel;

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}
#define FUZZ_CHECK(cond)                                        \
  do {                                                          \
    if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__);       \
  } while (0)

// A position from the four FEN fields; false when the text is no position the engine takes.
template <class B>
bool load_fen(typename B::Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant) {
  if (!read_fen(pos, placement, side, castling, en_passant)) return false;
  if (position_problem(pos) != nullptr) return false;
  const char* notes[5] = {};
  drop_impossible_rights(pos, notes);
  return true;
}

template <class B> typename B::Position start_position() {
  typename B::Position pos{};
  set_start_position(pos);
  return pos;
}

// ---------------------------------------------------------------------------------------
// Comparing positions: what differs between the boards is how a side's pieces are kept.

inline bool same_sides(const bitboard::SideBlock& a, const bitboard::SideBlock& b) {
  return a.officerCount == b.officerCount && a.pawnCount == b.pawnCount && a.knightCount == b.knightCount &&
         a.bishopCount == b.bishopCount && a.rookCount == b.rookCount && a.queenCount == b.queenCount &&
         a.kingSquare == b.kingSquare && a.pawns == b.pawns && a.knights == b.knights && a.bishops == b.bishops &&
         a.rooks == b.rooks && a.queens == b.queens && a.all == b.all;
}
inline void check_lists(const bitboard::Position&) {}

inline bool same_list(int na, const int* a, int nb, const int* b) {
  if (na != nb || na < 0 || na > 16) return false;
  int sa[16], sb[16];
  std::copy(a, a + na, sa);
  std::copy(b, b + nb, sb);
  std::sort(sa, sa + na);
  std::sort(sb, sb + nb);
  return std::equal(sa, sa + na, sb);
}
inline bool same_sides(const mailbox::SideBlock& a, const mailbox::SideBlock& b) {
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
inline void check_lists(const mailbox::Position& pos) {
  auto check = [&](int count, const int* list, int code) {
    FUZZ_CHECK(count >= 0 && count <= 16);
    for (int i = 0; i < count; ++i) {
      FUZZ_CHECK(mailbox::on_board(list[i]));
      FUZZ_CHECK(pos.board[list[i]] == code);
      FUZZ_CHECK(pos.listIndex[list[i]] == i);
    }
  };
  for (int colour : {WHITE, BLACK}) {
    const mailbox::SideBlock& s = colour == WHITE ? pos.white : pos.black;
    check(s.pawnCount, s.pawnList, colour | PAWN);
    check(s.knightCount, s.knightList, colour | KNIGHT);
    check(s.bishopCount, s.bishopList, colour | BISHOP);
    check(s.rookCount, s.rookList, colour | ROOK);
    check(s.queenCount, s.queenList, colour | QUEEN);
    FUZZ_CHECK(pos.board[s.kingSquare] == (colour | KING));
  }
}

// Everything make/unmake has to give back.
template <class B> bool same_position(const typename B::Position& a, const typename B::Position& b) {
  return std::memcmp(a.board, b.board, sizeof a.board) == 0 &&
         std::memcmp(a.castleCounter, b.castleCounter, sizeof a.castleCounter) == 0 &&
         a.sideToMove == b.sideToMove && a.epSquare == b.epSquare && a.rule50 == b.rule50 &&
         a.lastCaptureSquare == b.lastCaptureSquare && a.ply == b.ply && a.key == b.key &&
         a.pawnKey == b.pawnKey && a.materialKey == b.materialKey && same_sides(a.white, b.white) &&
         same_sides(a.black, b.black);
}

// The incremental piece sets and the pawn and material keys equal a recomputation from
// the board. (The main key also carries en-passant terms that only moves add.)
template <class B> void check_consistent(const typename B::Position& pos) {
  static typename B::Position fresh;  // large; one per process
  fresh = pos;
  recompute_position(fresh);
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

template <class Move> MoveList sorted(const Move* moves, int n) {
  MoveList v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint32_t>(moves[i]));
  std::sort(v.begin(), v.end());
  return v;
}

// The legal moves, after checking that the generators agree: captures and quiets make up
// gen_all, legal_moves is gen_all less the moves that leave the king attacked, the
// evasions are exactly the legal moves when in check, every quiet check is a quiet move
// that checks, and both stored-move tests accept every generated move.
template <class B, int Us> MoveList checked_legal_moves(typename B::Position& pos) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  Move all[MAX_MOVES], caps[MAX_MOVES], quiets[MAX_MOVES], legal[MAX_MOVES];
  const int n_all = gen_all<Us>(pos, all);
  const int n_caps = gen_captures<Us>(pos, caps);
  const int n_quiets = gen_quiets<Us>(pos, quiets);
  FUZZ_CHECK(n_all >= 0 && n_all <= MAX_MOVES && n_caps + n_quiets == n_all);
  MoveList both = sorted(caps, n_caps);
  const MoveList q = sorted(quiets, n_quiets);
  both.insert(both.end(), q.begin(), q.end());
  std::sort(both.begin(), both.end());
  const MoveList all_sorted = sorted(all, n_all);
  FUZZ_CHECK(both == all_sorted);
  FUZZ_CHECK(std::adjacent_find(all_sorted.begin(), all_sorted.end()) == all_sorted.end());

  MoveList kept;
  const typename B::Position before = pos;
  for (int i = 0; i < n_all; ++i) {
    FUZZ_CHECK(move_valid<Us>(pos, all[i]) == 1);
    FUZZ_CHECK(move_generated<Us>(pos, all[i]) == 1);
    typename B::UndoRecord undo;
    make_move<Us>(pos, undo, all[i]);
    if (!attacked_by<Them>(pos, side<Us>(pos).kingSquare)) kept.push_back(static_cast<std::uint32_t>(all[i]));
    unmake_move<Us>(pos, undo, all[i]);
    FUZZ_CHECK(same_position<B>(pos, before));
  }
  std::sort(kept.begin(), kept.end());
  const int n_legal = legal_moves<Us>(pos, legal);
  const MoveList legal_sorted = sorted(legal, n_legal);
  FUZZ_CHECK(legal_sorted == kept);

  if (in_check<Us>(pos)) {
    Move ev[MAX_MOVES];
    const int n_ev = gen_evasions<Us>(pos, ev);
    FUZZ_CHECK(n_ev >= 0 && n_ev <= MAX_MOVES);
    FUZZ_CHECK(sorted(ev, n_ev) == legal_sorted);
  } else {
    Move qc[MAX_MOVES];
    const int n_qc = gen_quiet_checks<Us>(pos, qc);
    FUZZ_CHECK(n_qc >= 0 && n_qc <= MAX_MOVES);
    const MoveList qc_sorted = sorted(qc, n_qc);
    FUZZ_CHECK(std::adjacent_find(qc_sorted.begin(), qc_sorted.end()) == qc_sorted.end());
    for (int i = 0; i < n_qc; ++i) {
      FUZZ_CHECK(std::binary_search(q.begin(), q.end(), static_cast<std::uint32_t>(qc[i])));
      FUZZ_CHECK(gives_check<Us>(pos, qc[i]) == 1);
      FUZZ_CHECK(same_position<B>(pos, before));
    }
  }
  return legal_sorted;
}

template <class B> MoveList checked_legal_moves(typename B::Position& pos) {
  return pos.sideToMove == WHITE ? checked_legal_moves<B, WHITE>(pos) : checked_legal_moves<B, BLACK>(pos);
}

// Moves that a generator of the same colour produced in another position, tried here as
// the search tries its killers (quiet moves only: captures and promotions are never
// killers): the fast test must accept exactly the moves that the exact test finds, or the
// search would make a move that this position does not have.
template <class B, int Us> void check_stored_moves(const typename B::Position& pos, const MoveList& elsewhere) {
  for (std::uint32_t word : elsewhere) {
    const auto m = static_cast<typename B::Move>(word);
    if (is_tactical(m)) continue;
    const int valid = move_valid<Us>(pos, m), generated = move_generated<Us>(pos, m);
    if (valid != generated) {
      char text[8];
      move_to_text(text, m);
      std::fprintf(stderr, "stored move %s (0x%x): move_valid %d, move_generated %d\n", text, word, valid,
                   generated);
    }
    FUZZ_CHECK(valid == generated);
  }
}

template <class B> void check_stored_moves(const typename B::Position& pos, const MoveList& elsewhere) {
  if (pos.sideToMove == WHITE) check_stored_moves<B, WHITE>(pos, elsewhere);
  else check_stored_moves<B, BLACK>(pos, elsewhere);
}

// Pseudo-legal moves of the side to move (for the stored-move check elsewhere).
template <class B> MoveList pseudo_legal_moves(const typename B::Position& pos) {
  typename B::Move all[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return gen_all<Us>(pos, all); });
  return sorted(all, n);
}

// Makes m for the side to move, checks the result and returns the undo record.
template <class B> typename B::UndoRecord make_checked(typename B::Position& pos, typename B::Move m) {
  typename B::UndoRecord undo;
  if (pos.sideToMove == WHITE) {
    make_move<WHITE>(pos, undo, m);
    FUZZ_CHECK(!attacked_by<BLACK>(pos, pos.white.kingSquare));
  } else {
    make_move<BLACK>(pos, undo, m);
    FUZZ_CHECK(!attacked_by<WHITE>(pos, pos.black.kingSquare));
  }
  check_consistent<B>(pos);
  return undo;
}

template <class B> void unmake(typename B::Position& pos, const typename B::UndoRecord& undo, typename B::Move m) {
  // The side that made m is the one not to move now.
  if (pos.sideToMove == BLACK) unmake_move<WHITE>(pos, undo, m);
  else unmake_move<BLACK>(pos, undo, m);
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
