// Runs a built program (the tool, or an engine with arguments) and collects its standard
// output and exit status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include "common/paths.h"

namespace tool_test {

struct ToolRun {
  std::string out;
  int status;
};

// Runs the built program (quenfel-tool by default); args go through the shell, standard
// input is empty and standard error is discarded.
inline ToolRun run_tool(const std::string& args, const char* program = "quenfel-tool") {
  const std::string cmd = std::string(QUENFEL_BUILD_DIR) + "/" + program + " " + args + " </dev/null 2>/dev/null";
  ToolRun r{"", -1};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string last_line(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') + 1);
}

}  // namespace tool_test
