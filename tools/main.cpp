// quenfel-tool: developer commands (perft, divide, bench, eval) for either board.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

void usage() {
  std::fputs(
      "usage: quenfel-tool [--board mailbox|bitboard] COMMAND ARGS...\n"
      "  perft DEPTH FEN...    leaf count of the legal move tree (last line: nodes N)\n"
      "  divide DEPTH FEN...   the count below each root move, then nodes N\n"
      "  bench [DEPTH]         fixed positions searched to a fixed depth (last line: nodes N nps M)\n"
      "  eval FEN...           the evaluation by term group (last line: eval N)\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quenfel::tool;
  BoardKind board = BoardKind::Mailbox;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--board") == 0) {
    if (i + 1 >= argc) { usage(); return 2; }
    if (std::strcmp(argv[i + 1], "mailbox") == 0) board = BoardKind::Mailbox;
    else if (std::strcmp(argv[i + 1], "bitboard") == 0) board = BoardKind::Bitboard;
    else { std::fprintf(stderr, "quenfel-tool: unknown board '%s'\n", argv[i + 1]); return 2; }
    i += 2;
  }
  if (i >= argc) { usage(); return 2; }
  const char* cmd = argv[i++];
  Args args(argv + i, argv + argc);
  if (std::strcmp(cmd, "perft") == 0) return cmd_perft(board, args, false);
  if (std::strcmp(cmd, "divide") == 0) return cmd_perft(board, args, true);
  if (std::strcmp(cmd, "bench") == 0) return cmd_bench(board, args);
  if (std::strcmp(cmd, "eval") == 0) return cmd_eval(board, args);
  std::fprintf(stderr, "quenfel-tool: unknown command '%s'\n", cmd);
  usage();
  return 2;
}
