#include <cstdio>

#include "commands.h"

namespace quenfel::tool {

int cmd_eval(BoardKind, const Args&) {
  std::fputs("quenfel-tool: eval is not available yet\n", stderr);
  return 2;
}

}  // namespace quenfel::tool
