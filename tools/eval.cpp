// quenfel-tool eval FEN...: the evaluation of one position by term group.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "commands.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"

namespace quenfel::tool {

namespace {

int eval_mailbox(const std::string& fen) {
  using namespace quenfel::mailbox;
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", en_passant = "-";
  in >> placement >> side >> castling >> en_passant;
  init_engine_tables();
  auto pos = std::make_unique<Position>();
  set_start_position(*pos);
  if (placement.empty() ||
      !read_fen(*pos, placement.c_str(), side.c_str(), castling.c_str(), en_passant.c_str())) {
    std::fprintf(stderr, "quenfel-tool: the FEN placement '%s' is not eight ranks of eight squares\n",
                 placement.c_str());
    return 2;
  }
  if (const char* problem = position_problem(*pos)) {
    std::fprintf(stderr, "quenfel-tool: position rejected: %s\n", problem);
    return 2;
  }
  // As the engine does with a FEN: castling rights without their king and rook and an
  // en-passant square nobody can use are dropped (the shelter term reads the rights).
  const char* notes[5];
  const int dropped = drop_impossible_rights(*pos, notes);
  for (int i = 0; i < dropped; ++i) std::fprintf(stderr, "quenfel-tool: %s\n", notes[i]);
  auto material = new_material_table();
  auto pawns = new_pawn_table();
  EvalTerms t;
  evaluate_terms(*pos, *material, *pawns, t);
  const struct {
    const char* name;
    TermScore score;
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

int cmd_eval(BoardKind board, const Args& args) {
  if (board == BoardKind::Bitboard) {
    std::fputs("quenfel-tool: the bitboard board is not built yet\n", stderr);
    return 2;
  }
  std::string fen;
  for (const std::string& a : args) fen += (fen.empty() ? "" : " ") + a;
  if (fen.empty()) {
    std::fputs("quenfel-tool: eval needs a FEN\n", stderr);
    return 2;
  }
  return eval_mailbox(fen);
}

}  // namespace quenfel::tool
