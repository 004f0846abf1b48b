// The programs started as "PROGRAM bench [DEPTH]", the way testing frameworks run a build:
// the tool's bench lines for that program's board, a last line "N nodes M nps", status 0;
// "--version" one line about the build and "--help" the usage, both on standard output with
// status 0; any other argument is one usage line on standard error and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/tool_run.h"
#include "engine_process.h"

namespace uci_bench_arg_test {

using uci_test::EngineProcess;
using Lines = std::vector<std::string>;

struct Outcome {
  Lines out;
  int status = -1;  // the exit status, -1 when the program did not exit normally in time
  std::string err;
};

Outcome run(const char* program, const std::vector<std::string>& args) {
  EngineProcess e("", program, args);
  e.close_stdin();  // the bench reads no input; a program that waited for commands ends here
  Outcome r;
  for (auto line = e.read_line(120000); line; line = e.read_line(120000)) r.out.push_back(*line);
  int st = 0;
  if (e.wait_exit(5000, &st) && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  r.err = e.error_output();
  return r;
}

Lines split(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct Program {
  const char* name;
  const char* tool_board;
};
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

class BenchArgument : public ::testing::TestWithParam<Program> {};

TEST_P(BenchArgument, RunsTheToolsBenchOfItsBoard) {
  const Program p = GetParam();
  const Outcome r = run(p.name, {"bench", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const tool_test::ToolRun tool = tool_test::run_tool(std::string("--board ") + p.tool_board + " bench 3");
  ASSERT_EQ(tool.status, 0);
  Lines expected = split(tool.out);
  ASSERT_GE(expected.size(), 2u);
  ASSERT_EQ(r.out.size(), expected.size());
  // The same positions, counts and moves; the last line in the frameworks' form.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(r.out[i], expected[i]);
  unsigned long long tool_nodes = 0, nodes = 0, nps = 0;
  ASSERT_EQ(std::sscanf(expected.back().c_str(), "nodes %llu nps", &tool_nodes), 1) << expected.back();
  char tail = 0;
  ASSERT_EQ(std::sscanf(r.out.back().c_str(), "%llu nodes %llu nps%c", &nodes, &nps, &tail), 2) << r.out.back();
  EXPECT_EQ(nodes, tool_nodes);
}

TEST_P(BenchArgument, AnyOtherArgumentIsAUsageLine) {
  const Program p = GetParam();
  const std::vector<std::vector<std::string>> cases = {
      {"bench", "0"}, {"bench", "64"}, {"bench", "x"}, {"bench", "3", "4"}, {"bench", ""}, {"bnech"},
      {"--help", "x"}, {"-h"},         {"--version", "--help"}, {"uci"}, {""}};
  for (const auto& args : cases) {
    const Outcome r = run(p.name, args);
    std::string shown;
    for (const std::string& a : args) shown += "'" + a + "' ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_TRUE(r.out.empty()) << shown;
    const Lines err = split(r.err);
    ASSERT_EQ(err.size(), 1u) << shown << r.err;
    EXPECT_EQ(err[0].rfind(std::string("usage: ") + p.name + " ", 0), 0u) << err[0];
  }
}

TEST_P(BenchArgument, VersionAndHelpOnStandardOutput) {
  const Program p = GetParam();
  const Outcome version = run(p.name, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  ASSERT_EQ(version.out.size(), 1u);
  // "quenfel64 1.0.0-dev+4a237ba (commit 4a237ba, g++ 12.2.0, x86-64 Linux)": the version is
  // the VERSION file's, with the commit after it unless it is a release.
  std::string base;
  std::getline(std::ifstream(std::string(QUENFEL_SOURCE_DIR) + "/VERSION"), base);
  const std::regex line(std::string(p.name) + " " + base + R"((-dev(\+[0-9a-f]{7}(\.dirty)?)?)? )" +
                        R"(\(commit ([0-9a-f]{7}|unknown), (g\+\+|clang\+\+|em\+\+) [^,]+, [^,]+\))");
  EXPECT_TRUE(std::regex_match(version.out[0], line)) << version.out[0];

  const Outcome help = run(p.name, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  ASSERT_GE(help.out.size(), 3u);
  EXPECT_EQ(help.out[0], std::string("usage: ") + p.name + " [bench [DEPTH] | --help | --version]");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, BenchArgument,
                         ::testing::Values(Program{"quenfel32", "mailbox"}, Program{"quenfel64", "bitboard"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace uci_bench_arg_test
