// Every file and folder the documentation names exists, and every link lands.
//
// The documents: README.md, src/README.md, web/README.md, tools/play/README.md and every
// docs/*.md. In them, code is an inline `span` or a fenced block (``` or ~~~); words of
// prose are never read as paths. Each word of code is cut at its last '=' (so the value of
// -DNAME=VALUE or KEY=VALUE is read) and stripped of the brackets, quotes and punctuation
// around it and of a leading "./". It is a path when it then holds a '/' and a letter and
// nothing but letters, digits and "_.-*/" (no URL, no $VARIABLE, no <placeholder>), and
// does not start with '/', '~' or '-' (those are paths of the machine, or flags). A FEN
// placement (eight ranks split by '/') is no path. The target of a link [text](target) is a
// path too, unless it is a URL; its #anchor must be a heading of the target.
//
// A path exists when it names a file or folder from the repository's root or from the
// document's folder; a '*' matches any run of characters within one name (src/shell/rawio_*.cpp).
// What a build makes is not checked: paths into build/, build-*/, dist/, web/dist/ and
// node_modules/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/paths.h"

namespace docs_paths_test {

namespace fs = std::filesystem;

// A path or link target found in a document, with its line.
struct Named {
  int line;
  std::string text;
  bool link;  // the target of [text](target)
};

bool is_url(const std::string& s) { return s.find("://") != std::string::npos || s.rfind("mailto:", 0) == 0; }

bool is_fen_placement(const std::string& w) {
  if (std::count(w.begin(), w.end(), '/') != 7) return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return c == '/' || std::strchr("12345678pnbrqkPNBRQK", c); });
}

// The word as a path, or "" when it is none (the rule above).
std::string path_in_word(std::string w) {
  if (const auto eq = w.rfind('='); eq != std::string::npos) w.erase(0, eq + 1);
  const std::string strip = "()[]{}<>'\"`,;:|!?";
  while (!w.empty() && (strip.find(w.back()) != std::string::npos || w.back() == '.')) w.pop_back();
  while (!w.empty() && strip.find(w.front()) != std::string::npos) w.erase(0, 1);
  while (w.rfind("./", 0) == 0) w.erase(0, 2);
  if (w.empty() || w.find('/') == std::string::npos || std::strchr("/~-", w.front())) return "";
  bool letter = false;
  for (const char c : w) {
    if (std::isalpha(static_cast<unsigned char>(c))) letter = true;
    else if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr("_.-*/", c)) return "";
  }
  if (!letter || is_fen_placement(w)) return "";
  return w;
}

void words_of_code(const std::string& code, int line, std::vector<Named>& found) {
  std::istringstream words(code);
  std::string word;
  // A span may run over a line break: count the lines as the words pass.
  std::size_t at = 0;
  while (words >> word) {
    const std::size_t pos = code.find(word, at);
    line += static_cast<int>(std::count(code.begin() + static_cast<std::ptrdiff_t>(at),
                                        code.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    at = pos;
    if (std::string path = path_in_word(word); !path.empty()) found.push_back({line, path, false});
  }
}

// The inline spans and link targets of a paragraph (lines without a blank one between them)
// that starts at line first.
void scan_paragraph(const std::string& text, int first, std::vector<Named>& found) {
  int line = first;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '`') {
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == '`') ++run;
      const std::string fence(run, '`');
      const std::size_t end = text.find(fence, i + run);
      if (end == std::string::npos) {  // a lone backtick is text
        i += run;
        continue;
      }
      const std::string code = text.substr(i + run, end - i - run);
      words_of_code(code, line, found);
      line += static_cast<int>(std::count(code.begin(), code.end(), '\n'));
      i = end + run;
    } else if (c == ']' && i + 1 < text.size() && text[i + 1] == '(') {
      const std::size_t end = text.find(')', i + 2);
      if (end == std::string::npos) break;
      std::string target = text.substr(i + 2, end - i - 2);
      if (const auto blank = target.find(' '); blank != std::string::npos) target.erase(blank);  // a title
      if (!target.empty() && !is_url(target)) found.push_back({line, target, true});
      i = end + 1;
    } else {
      ++i;
    }
  }
}

// The paths and link targets of a whole document, and the anchors of its headings.
struct Scanned {
  std::vector<Named> named;
  std::set<std::string> anchors;
};

// A heading's anchor as the usual Markdown renderers make it: lower case, blanks become
// hyphens, other punctuation goes.
std::string anchor_of(const std::string& heading) {
  std::string a;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') a += static_cast<char>(std::tolower(c));
    else if (c == ' ') a += '-';
  }
  return a;
}

Scanned scan(const std::string& doc) {
  Scanned s;
  std::istringstream in(doc);
  std::string line, paragraph, fence;
  int number = 0, paragraph_start = 0;
  auto end_paragraph = [&] {
    scan_paragraph(paragraph, paragraph_start, s.named);
    paragraph.clear();
  };
  while (std::getline(in, line)) {
    ++number;
    const std::size_t indent = line.find_first_not_of(' ');
    const std::string body = indent == std::string::npos ? "" : line.substr(indent);
    const bool fence_line = indent != std::string::npos && indent < 4 && (body.rfind("```", 0) == 0 || body.rfind("~~~", 0) == 0);
    if (!fence.empty()) {
      if (fence_line && body.rfind(fence, 0) == 0) fence.clear();
      else words_of_code(line, number, s.named);
      continue;
    }
    if (fence_line) {
      end_paragraph();
      fence = body.substr(0, 3);
      continue;
    }
    if (body.empty()) {
      end_paragraph();
      continue;
    }
    if (body[0] == '#') {
      end_paragraph();
      const std::size_t text = body.find_first_not_of('#');
      if (text != std::string::npos && body[text] == ' ') s.anchors.insert(anchor_of(body.substr(text + 1)));
    }
    if (paragraph.empty()) paragraph_start = number;
    paragraph += line;
    paragraph += '\n';
  }
  end_paragraph();
  return s;
}

// True when some file or folder matches path below dir, '*' matching within a name.
bool exists_below(const fs::path& dir, const fs::path& path) {
  std::vector<fs::path> here{dir};
  for (const fs::path& part : path) {
    const std::string name = part.string();
    std::vector<fs::path> next;
    for (const fs::path& d : here) {
      if (name.find('*') == std::string::npos) {
        std::error_code ec;
        if (fs::exists(d / part, ec)) next.push_back(d / part);
        continue;
      }
      const std::string head = name.substr(0, name.find('*')), tail = name.substr(name.rfind('*') + 1);
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(d, ec)) {
        const std::string n = entry.path().filename().string();
        if (n.size() >= head.size() + tail.size() && n.rfind(head, 0) == 0 && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
          next.push_back(entry.path());
      }
    }
    here = std::move(next);
    if (here.empty()) return false;
  }
  return true;
}

// Relative to the repository's root: under what a build makes.
bool made_by_build(const fs::path& from_root) {
  auto part = from_root.begin();
  if (part == from_root.end()) return false;
  const std::string first = part->string();
  if (first == "build" || first.rfind("build-", 0) == 0 || first == "dist") return true;
  for (const fs::path& p : from_root)
    if (p == "node_modules") return true;
  const std::string s = from_root.generic_string();
  return s == "web/dist" || s.rfind("web/dist/", 0) == 0;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What is wrong with the paths and links of the document at root/doc, one line each.
std::vector<std::string> problems(const fs::path& root, const fs::path& doc, const std::string& text) {
  std::vector<std::string> out;
  const Scanned s = scan(text);
  const fs::path folder = doc.parent_path();
  for (const Named& n : s.named) {
    std::string path = n.text, anchor;
    if (n.link) {
      if (const auto hash = path.find('#'); hash != std::string::npos) {
        anchor = path.substr(hash + 1);
        path.erase(hash);
      }
    }
    const std::string where = doc.generic_string() + ":" + std::to_string(n.line) + ": ";
    if (!path.empty()) {
      const fs::path from_root = fs::path(path).lexically_normal();
      const fs::path from_folder = (folder / path).lexically_normal();
      const bool found = exists_below(root, from_root) || exists_below(root, from_folder);
      if (!found && !made_by_build(from_root) && !made_by_build(from_folder)) {
        out.push_back(where + (n.link ? "the link to " : "") + "'" + path + "' names nothing: no such file or folder from the " +
                      "repository's root" + (folder.empty() ? "" : " or from " + folder.generic_string() + "/"));
        continue;
      }
    }
    if (anchor.empty()) continue;
    const fs::path target = (folder / path).lexically_normal();
    if (path.empty() || target.extension() == ".md") {
      const fs::path file = exists_below(root, target) ? root / target : root / path;
      if (!(path.empty() ? s.anchors : scan(read_file(file)).anchors).count(anchor))
        out.push_back(where + "the link to '" + n.text + "' names no heading of " +
                      (path.empty() ? doc : fs::path(path)).generic_string());
    }
  }
  return out;
}

// The documents, relative to the root.
std::vector<std::string> documents() {
  std::vector<std::string> docs{"README.md", "src/README.md", "web/README.md", "tools/play/README.md"};
  const fs::path root = QUENFEL_SOURCE_DIR;
  std::vector<std::string> more;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "docs", ec))
    if (entry.path().extension() == ".md") more.push_back("docs/" + entry.path().filename().string());
  std::sort(more.begin(), more.end());
  docs.insert(docs.end(), more.begin(), more.end());
  return docs;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

class DocumentPaths : public testing::TestWithParam<std::string> {};

TEST_P(DocumentPaths, NameOnlyWhatExists) {
  const fs::path root = QUENFEL_SOURCE_DIR;
  const fs::path doc = GetParam();
  ASSERT_TRUE(fs::is_regular_file(root / doc)) << doc << " is missing";
  const std::vector<std::string> wrong = problems(root, doc, read_file(root / doc));
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " path(s) in " << doc.generic_string()
                             << " that name nothing in the repository:" << joined(wrong);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentPaths, testing::ValuesIn(documents()), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The rule itself, on a made-up document in the repository's docs/ folder: what it must
// report and what it must let pass.
TEST(DocumentPaths, TheRuleReportsWhatIsMissingAndNothingElse) {
  const fs::path root = QUENFEL_SOURCE_DIR;
  struct Case {
    const char* text;
    bool reported;
  };
  const Case cases[] = {
      {"the loop is `src/shell/uci.h`", false},
      {"the loop is `src/shell/ucii.h`", true},
      {"from this folder: `../src/shell/uci.h`", false},
      {"a glob: `src/shell/rawio_*.cpp`", false},
      {"a glob of nothing: `src/shell/rawio_*.hpp`", true},
      {"a command: `tests/cross/run.sh [windows] [aarch64]`", false},
      {"a command that names nothing: `tests/cross/runs.sh windows`", true},
      {"a span over a line break: `node\nbench/latencies.mjs`", true},
      {"a flag's value: `-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake`", false},
      {"a flag's value that names nothing: `-DCMAKE_TOOLCHAIN_FILE=cmake/arm.cmake`", true},
      {"what a build makes: `build-wasm/quenfel64.js`, `./build/quenfel32`, `web/dist/`, `dist/`", false},
      {"not paths: `/dev/zero`, `~/.local/bin`, `http://127.0.0.1:8080/`, `tests/<suite>/`, `$PWD/x/y`", false},
      {"a FEN: `rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1`", false},
      {"prose is not read: src/nothing/here.h", false},
      {"```sh\ncd tools/play && node match.mjs\n```", false},
      {"```sh\ncd tools/plays\n```", true},
      {"a link: [the loop](../src/shell/uci.h), [away](https://example.org/x/y)", false},
      {"a link to nothing: [building](building-notes.md)", true},
      {"# Time use\n\nsee [below](#time-use)", false},
      {"# Time use\n\nsee [below](#time-uses)", true},
      {"see [the options](../README.md#options)", false},
      {"see [the options](../README.md#no-such-heading)", true},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> wrong = problems(root, "docs/example.md", c.text);
    EXPECT_EQ(!wrong.empty(), c.reported) << c.text << joined(wrong);
  }
}

}  // namespace docs_paths_test
