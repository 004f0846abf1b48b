// Subcommands of quenfel-tool. Each gets the arguments after its name, the board chosen
// with --board and, where it reads a FEN, whether --chess960 was given; it returns the
// process exit status (2 for a rejected input).
#pragma once
#include <string>
#include <vector>

namespace quenfel::tool {

enum class BoardKind { Mailbox, Bitboard };

using Args = std::vector<std::string>;

int cmd_perft(BoardKind board, const Args& args, bool divide, bool chess960);
int cmd_eval(BoardKind board, const Args& args, bool chess960);
int cmd_bench(BoardKind board, const Args& args);

}  // namespace quenfel::tool
