#include <cstdio>

#include "commands.h"

namespace quenfel::tool {

int cmd_perft(BoardKind, const Args&, bool) {
  std::fputs("quenfel-tool: perft is not available yet\n", stderr);
  return 2;
}

}  // namespace quenfel::tool
