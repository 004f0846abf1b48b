#include <cstdio>

#include "commands.h"

namespace quenfel::tool {

int cmd_bench(BoardKind, const Args&) {
  std::fputs("quenfel-tool: bench is not available yet\n", stderr);
  return 2;
}

}  // namespace quenfel::tool
