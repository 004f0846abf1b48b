// The bench signature: quenfel-tool bench at its default depth, and each program's own
// "bench", must count exactly the nodes that bench/signature.txt records for its board.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/tool_run.h"
#include "common/paths.h"

namespace slow_signature_test {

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

// The total of quenfel-tool bench ("nodes N nps M"), or -1.
long long tool_bench_nodes(const std::string& board) {
  const tool_test::ToolRun run = tool_test::run_tool("--board " + board + " bench");
  if (run.status != 0) return -1;
  std::istringstream last(tool_test::last_line(run.out));
  std::string word;
  long long nodes = -1;
  if (!(last >> word >> nodes) || word != "nodes") return -1;
  return nodes;
}

// The total of "PROGRAM bench" ("N nodes M nps"), or -1.
long long program_bench_nodes(const char* program) {
  const tool_test::ToolRun run = tool_test::run_tool("bench", program);
  if (run.status != 0) return -1;
  std::istringstream last(tool_test::last_line(run.out));
  std::string nodes_word, nps_word;
  long long nodes = -1, nps = -1;
  if (!(last >> nodes >> nodes_word >> nps >> nps_word) || nodes_word != "nodes" || nps_word != "nps") return -1;
  return nodes;
}


// Each board's count, from the tool and from the program built on that board.
TEST(BenchSignature, BothBoardsCountTheRecordedNodes) {
  const auto recorded = recorded_signature();
  ASSERT_EQ(recorded.size(), 2u) << "bench/signature.txt names one count per board";
  for (const auto& [board, nodes] : recorded) {
    EXPECT_EQ(tool_bench_nodes(board), nodes) << board << ": the search has changed; if on purpose, update bench/signature.txt";
    const char* program = board == "mailbox" ? "quenfel32" : board == "bitboard" ? "quenfel64" : nullptr;
    ASSERT_NE(program, nullptr) << "bench/signature.txt names an unknown board: " << board;
    EXPECT_EQ(program_bench_nodes(program), nodes) << program << " bench";
  }
}

}  // namespace slow_signature_test
