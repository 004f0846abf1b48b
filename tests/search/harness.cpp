#include "harness.h"

#include <mutex>
#include <sstream>
#include <vector>

#include "mailbox/board/notation.h"
#include "mailbox/eval/evaluate.h"
#include "search/notation.h"

namespace quenfel::testing {

void init_tables_once() {
  static std::once_flag once;
  std::call_once(once, [] { mailbox::init_engine_tables(); });
}

bool load_fen(Position& pos, const std::string& fen) {
  std::istringstream in(fen);
  std::vector<std::string> f;
  std::string w;
  while (in >> w) f.push_back(w);
  if (f.size() < 4) return false;
  if (!mailbox::read_fen(pos, f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str())) return false;
  return mailbox::position_problem(pos) == nullptr;
}

SearchRig::SearchRig() {
  init_tables_once();
  tt.allocate(16);
  shared.tt = &tt;
  shared.options = &options;
  shared.input = nullptr;
  out = std::tmpfile();
  shared.out = out;
  ctx = std::make_unique<SearchContext<Board>>();
  ctx->thread_index = 3;
  ctx->shared = &shared;
  ctx->material_table = mailbox::new_material_table();
  ctx->pawn_table = mailbox::new_pawn_table();
  reset_search_fields(*ctx);
  mailbox::set_start_position(ctx->pos);
  reset_ordering(*ctx);
}

SearchRig::~SearchRig() {
  if (out != nullptr) std::fclose(out);
}

bool SearchRig::set(const std::string& fen) { return load_fen(ctx->pos, fen); }

void SearchRig::go(int depth_limit, bool wait_for_stop) {
  SearchLimits limits;
  limits.wait_for_stop = wait_for_stop;
  limits.depth_limited = depth_limit > 0;
  limits.depth_limit = depth_limit;
  start_search(*ctx, limits);
}

std::string SearchRig::output() {
  std::fflush(out);
  std::rewind(out);
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) s.append(buf, n);
  std::fseek(out, 0, SEEK_END);
  return s;
}

Move parse(Position& pos, const char* t) { return quenfel::text_to_move(pos, t); }

std::string text(Move m) {
  char buf[8];
  mailbox::move_to_text(buf, m);
  return buf;
}

}  // namespace quenfel::testing
