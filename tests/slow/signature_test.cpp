// The bench signature: quenfel-tool bench at its default depth must count exactly the nodes
// that bench/signature.txt records for each board.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/tool_run.h"

namespace {

std::map<std::string, long long> recorded_signature() {
  std::ifstream in(std::string(QUENFEL_SOURCE_DIR) + "/bench/signature.txt");
  std::map<std::string, long long> nodes;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string board;
    long long n = -1;
    if (words >> board >> n) nodes[board] = n;
  }
  return nodes;
}

long long bench_nodes(const std::string& board) {
  const tool_test::ToolRun run = tool_test::run_tool("--board " + board + " bench");
  if (run.status != 0) return -1;
  std::istringstream last(tool_test::last_line(run.out));
  std::string word;
  long long nodes = -1;
  if (!(last >> word >> nodes) || word != "nodes") return -1;
  return nodes;
}

}  // namespace

TEST(BenchSignature, BothBoardsCountTheRecordedNodes) {
  const auto recorded = recorded_signature();
  ASSERT_EQ(recorded.size(), 2u) << "bench/signature.txt names one count per board";
  for (const auto& [board, nodes] : recorded)
    EXPECT_EQ(bench_nodes(board), nodes) << board << ": the search has changed; if on purpose, update bench/signature.txt";
}
