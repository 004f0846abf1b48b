// The bench: a fixed set of positions searched one after another to a fixed depth, each with
// an empty table and fresh ordering tables and caches, by one thread. The node total changes
// only when the search (or what it calls) changes; nodes per second measures the speed.
// quenfel-tool bench and the programs' "bench" argument run it (shell/bench_command.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "search/context.h"
#include "search/start.h"
#include "search/tt.h"

namespace quenfel {

inline constexpr int DEFAULT_BENCH_DEPTH = 9;
inline constexpr int MAX_BENCH_DEPTH = 63;

// Placement, side, castling, en passant.
struct BenchPosition {
  const char* placement;
  const char* side;
  const char* castling;
  const char* ep;
};

inline constexpr BenchPosition BENCH_POSITIONS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-"},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", "w", "kq", "-"},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", "w", "KQ", "-"},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1", "w", "-", "-"},
    {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1", "b", "-", "-"},
    {"r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1", "b", "-", "-"},
    {"r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R", "w", "kq", "-"},
    {"r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1", "w", "-", "-"},
    {"6k1/3b3r/1p1p4/p1n2p2/1PPNpP1q/P3Q1p1/1R1RB1P1/5K2", "b", "-", "-"},
    {"r2r1n2/pp2bk2/2p1p2p/3q4/3PN1QP/2P3R1/P4PP1/5RK1", "w", "-", "-"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b1PP3/8/PPP2PPP/RNBQKBNR", "w", "KQkq", "-"},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR", "w", "KQkq", "f6"},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR", "w", "KQkq", "-"},
    {"r2q1rk1/pp2bppp/2n1pn2/2pp4/3P1B2/2PBPN2/PP1N1PPP/R2QK2R", "w", "KQ", "-"},
    {"2r3k1/pp3ppp/4p3/3p4/3P4/P3PN2/1r3PPP/2R2RK1", "w", "-", "-"},
    {"3r2k1/5pp1/p6p/1p1q4/3P4/1Q4P1/5P1P/4R1K1", "b", "-", "-"},
    {"8/8/8/8/5kp1/P7/8/1K1N4", "w", "-", "-"},
    {"8/8/8/5N2/8/p7/8/2NK3k", "w", "-", "-"},
    {"8/3k4/8/8/8/4B3/4KB2/2B5", "w", "-", "-"},
    {"8/8/1P6/5pr1/8/4R3/7k/2K5", "w", "-", "-"},
    {"8/2p4P/8/kr6/6R1/8/8/1K6", "w", "-", "-"},
    {"8/8/3P3k/8/1p6/8/1P6/1K3n2", "b", "-", "-"},
    {"8/R7/2q5/8/6k1/8/1P5p/K6R", "w", "-", "-"},
    {"8/P7/8/8/8/8/7p/K6k", "w", "-", "-"},
    {"4k3/8/8/8/8/8/8/4K2R", "w", "K", "-"},
    {"8/8/4k3/3p4/3P4/4K3/8/8", "w", "-", "-"},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1", "w", "-", "-"},
    {"r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R", "w", "KQkq", "-"},
};

// A bench depth given as text: 1..MAX_BENCH_DEPTH in plain decimal digits (no sign, no
// blanks), else 0.
inline int read_bench_depth(const char* text) {
  int d = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    d = d * 10 + (*c - '0');
    if (d > MAX_BENCH_DEPTH) return 0;
  }
  return d;
}

struct BenchResult {
  bool ok = false;  // false: no memory for the table, or a position could not be set up
  std::uint64_t nodes = 0;
  std::uint64_t nps = 0;  // over the searching time only
};

// Searches every bench position to depth on board B (whose tables are filled), reporting to
// host, printing one line per position to out ("%2d nodes N bestmove M"); a failure is named
// on err after the program's name.
template <class B>
BenchResult run_bench(int depth, SearchHost<B>& host, std::FILE* out, std::FILE* err, const char* program) {
  using Position = typename B::Position;
  BenchResult result;
  TransTable tt;
  if (!tt.allocate(16)) {
    std::fprintf(err, "%s: no memory for the transposition table\n", program);
    return result;
  }
  // One thread, one line.
  SearchShared<B> shared;
  shared.tt = &tt;
  shared.host = &host;

  std::uint64_t total = 0;
  std::int64_t elapsed = 0;  // searching time only, without the clearing of tables between positions
  int index = 0;
  bool ok = true;
  for (const BenchPosition& bp : BENCH_POSITIONS) {
    ++index;
    auto ctx = std::make_unique<SearchContext<B>>();
    ctx->material_table = std::make_unique<typename B::MaterialTable>();
    ctx->pawn_table = std::make_unique<typename B::PawnTable>();
    ctx->shared = &shared;
    ctx->thread_index = MAIN_THREAD;
    Position& pos = ctx->pos;
    if (!read_fen(pos, bp.placement, bp.side, bp.castling, bp.ep) || position_problem(pos) != nullptr) {
      std::fprintf(err, "%s: bench position %d is not usable\n", program, index);
      ok = false;
      break;
    }
    tt.clear();
    SearchLimits limits;
    limits.depth_limited = true;
    limits.depth_limit = depth;
    const std::int64_t start = now_ms();
    start_search(*ctx, limits);
    elapsed += now_ms() - start;
    const std::uint64_t nodes = ctx->nodes.load();
    total += nodes;
    char text[8];
    move_to_text(text, ctx->best_move, false);
    std::fprintf(out, "%2d nodes %llu bestmove %s\n", index, static_cast<unsigned long long>(nodes), text);
    std::fflush(out);
  }
  if (!ok) return result;
  result.ok = true;
  result.nodes = total;
  result.nps = elapsed > 0 ? total * 1000u / static_cast<std::uint64_t>(elapsed) : 0;
  return result;
}

}  // namespace quenfel
