// quenfel-tool eval FEN...: the evaluation of one position by term group, on either board.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "commands.h"
#include "bitboard/board.h"
#include "mailbox/board.h"

namespace quenfel::tool {

namespace {

// Written once over the board traits; the board's free functions are found by
// argument-dependent lookup on its Position.
template <class Board> int eval_position(const std::string& fen, bool chess960) {
  using Position = typename Board::Position;
  Board::init();
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", en_passant = "-";
  in >> placement >> side >> castling >> en_passant;
  auto pos = std::make_unique<Position>();
  set_start_position(*pos);
  fen_fields::FenReport report;
  if (placement.empty() ||
      !read_fen(*pos, placement.c_str(), side.c_str(), castling.c_str(), en_passant.c_str(), nullptr, report,
                chess960)) {
    std::fprintf(stderr, "quenfel-tool: FEN rejected: %s\n", placement.empty() ? "no placement" : report.rejected);
    return 2;
  }
  for (int i = 0; i < report.dropped_count; ++i) std::fprintf(stderr, "quenfel-tool: %s\n", report.dropped[i]);
  if (const char* problem = position_problem(*pos)) {
    std::fprintf(stderr, "quenfel-tool: position rejected: %s\n", problem);
    return 2;
  }
  // As the engine does with a FEN: castling rights without their king and rook and an
  // en-passant square nobody can use are dropped (the shelter term reads the rights).
  const char* notes[5];
  const int dropped = drop_impossible_rights(*pos, notes);
  for (int i = 0; i < dropped; ++i) std::fprintf(stderr, "quenfel-tool: %s\n", notes[i]);
  auto material = Board::new_material_table();
  auto pawns = Board::new_pawn_table();
  eval::EvalTerms t;
  evaluate_terms(*pos, *material, *pawns, t);
  const struct {
    const char* name;
    eval::TermScore score;
  } groups[] = {{"material", t.material}, {"pawns", t.pawns},         {"pieces", t.pieces},
                {"kings", t.kings},       {"king_safety", t.king_safety}, {"passers", t.passers},
                {"patterns", t.patterns}};
  for (const auto& g : groups) std::printf("%-12s %6d %6d\n", g.name, g.score.mg, g.score.eg);
  std::printf("phase %d\n", t.phase);
  std::printf("scales %d %d%s\n", t.white_scale, t.black_scale, t.drawn ? " (drawn)" : "");
  std::printf("eval %d\n", t.value);
  return 0;
}

}  // namespace

int cmd_eval(BoardKind board, const Args& args, bool chess960) {
  std::string fen;
  for (const std::string& a : args) fen += (fen.empty() ? "" : " ") + a;
  if (fen.empty()) {
    std::fputs("quenfel-tool: eval needs a FEN\n", stderr);
    return 2;
  }
  return board == BoardKind::Bitboard ? eval_position<BitboardBoard>(fen, chess960)
                                      : eval_position<MailboxBoard>(fen, chess960);
}

}  // namespace quenfel::tool
