// The UCI command loop of both programs, written once over the board traits B: start-up,
// options, the per-thread context set-up, position and go, the idle stop / ponderhit, the
// file command, and shutdown.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fen_fields.h"
#include "core/types.h"
#include "search/context.h"
#include "search/movepick.h"
#include "search/report.h"
#include "search/root.h"
#include "search/start.h"
#include "search/strength.h"
#include "search/time.h"
#include "search/tt.h"
#include "shell/linereader.h"
#include "shell/rawio.h"
#include "shell/threads.h"
#include "shell/go.h"
#include "shell/perft.h"
#include "shell/tree_poll.h"
#include "search/notation.h"

namespace quenfel::shell {

// Command files may name further command files, at most this many deep.
constexpr int MAX_FILE_DEPTH = 16;
// History entries kept free for the search below the root; a longer game is trimmed.
constexpr int HISTORY_RESERVE = 300;

using Tokens = std::vector<std::string_view>;

template <class B> struct Engine {
  using Context = SearchContext<B>;
  using Position = typename B::Position;

  Options options;
  TransTable tt;
  SearchShared<B> shared;
  HelperPool<B> pool;                  // ends and joins the helper threads before the rest goes
  std::unique_ptr<Context> main;       // thread_index 3, owned by the command loop
  std::unique_ptr<Position> scratch;   // a FEN is read here and taken only when it is sound
  std::FILE* out = stdout;
  int file_depth = 0;
  // quenfel64's "speed N"; without it the word is an unknown command.
  void (*speed)(Engine&, Context&, int) = nullptr;

  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
};

// ---------------------------------------------------------------------------------------
// Search contexts

template <class B> void init_search_context(int index, SearchContext<B>& ctx, SearchShared<B>* shared) {
  ctx.thread_index = index;
  ctx.shared = shared;
  ctx.start_time = now_ms();
  reset_search_fields(ctx);
  ctx.wait_for_stop = true;
  ctx.depth_limited = false;
  ctx.depth_limit = 0;
  ctx.time_limited = false;
  ctx.target_time = ctx.max_time = 0;
  set_start_position(ctx.pos);
  reset_ordering(ctx);
  ctx.material_table = B::new_material_table();
  ctx.pawn_table = B::new_pawn_table();
}

// ---------------------------------------------------------------------------------------
// Options

// An option line; "default" shows the value in force, as set by the last setoption.
inline void print_option(std::FILE* out, const SpinOption& o, int value) {
  std::fprintf(out, "option name %s type spin default %d min %d max %d\n", o.name, value, o.min, o.max);
}
inline void print_option(std::FILE* out, const CheckOption& o, bool value) {
  std::fprintf(out, "option name %s type check default %s\n", o.name, value ? "true" : "false");
}
inline void print_option(std::FILE* out, const ButtonOption& o) {
  std::fprintf(out, "option name %s type button\n", o.name);
}

template <class B> void print_options(Engine<B>& e) {
  std::FILE* out = e.out;
  print_option(out, HASH_OPTION, e.options.hash_size);
  print_option(out, THREADS_OPTION, e.options.thread_count);
  if constexpr (B::MULTIPV) {
    print_option(out, MULTIPV_OPTION, e.options.multipv_count);
    std::fflush(out);
  }
  // quenfel64 keeps no Ponder value: its line always shows the default.
  print_option(out, PONDER_OPTION, B::MULTIPV ? e.options.ponder : PONDER_OPTION.default_value);
  print_option(out, CHESS960_OPTION, e.options.chess960);
  print_option(out, MOVE_OVERHEAD_OPTION, e.options.move_overhead);
  print_option(out, CLEAR_HASH_OPTION);
  print_option(out, LIMIT_STRENGTH_OPTION, e.options.limit_strength);
  print_option(out, ELO_OPTION, e.options.elo);
  print_option(out, SHOW_WDL_OPTION, e.options.show_wdl);
  std::fflush(out);
}

// A new table of hash_mb MB (empty, generation 0). When the memory cannot be had the old
// table stays in use, and a line says so.
template <class B> void resize_hash(Engine<B>& e, int hash_mb) {
  if (e.tt.allocated() && e.tt.entry_count() == TransTable::entries_for(hash_mb)) {
    e.tt.clear();  // the same size: no second table at once
    e.options.hash_size = hash_mb;
    return;
  }
  if (e.tt.allocate(hash_mb)) {
    e.options.hash_size = hash_mb;
    return;
  }
  if (e.tt.allocated())
    std::fprintf(e.out, "info string no memory for a %d MB hash table, the table stays at %d MB\n", hash_mb,
                 e.options.hash_size);
  else
    std::fprintf(e.out, "info string no memory for a %d MB hash table, searching without one\n", hash_mb);
  std::fflush(e.out);
}

template <class B> void new_game(Engine<B>& e);

// The option's value as "setoption" gave it: one word for every option there is (a value
// of several words, or none, leaves a spin or check option as it was). A button takes no
// value.
template <class B> void set_option(Engine<B>& e, std::string_view name, std::string_view value) {
  // Helpers may still be finishing the last search, and they read the table and MultiPV:
  // wait until all three are idle before anything changes.
  park_all_helpers(e.shared);
  if (name == CLEAR_HASH_OPTION.name) {
    new_game(e);
    return;
  }
  if (value.empty() || value.find(' ') != std::string_view::npos) return;
  if (name == HASH_OPTION.name) {
    resize_hash(e, HASH_OPTION.clamp(parse_number(value)));
  } else if (name == THREADS_OPTION.name) {
    e.options.thread_count = THREADS_OPTION.clamp(parse_number(value));
    // Fewer threads than asked for: the system refused some (or, in the one-thread
    // WebAssembly build, has none beside the main one).
    const int running = e.pool.started + 1;
    if (e.options.thread_count > running) {
      std::fprintf(e.out, "info string Threads %d asked, but only %d thread%s can run here: the search uses %d\n",
                   e.options.thread_count, running, running == 1 ? "" : "s", running);
      std::fflush(e.out);
    }
  } else if (name == MOVE_OVERHEAD_OPTION.name) {
    e.options.move_overhead = MOVE_OVERHEAD_OPTION.clamp(parse_number(value));
  } else if (name == CHESS960_OPTION.name) {
    if (value == "true") e.options.chess960 = true;
    else if (value == "false") e.options.chess960 = false;
  } else if (name == LIMIT_STRENGTH_OPTION.name) {
    if (value == "true") e.options.limit_strength = true;
    else if (value == "false") e.options.limit_strength = false;
  } else if (name == ELO_OPTION.name) {
    e.options.elo = ELO_OPTION.clamp(parse_number(value));
  } else if (name == SHOW_WDL_OPTION.name) {
    if (value == "true") e.options.show_wdl = true;
    else if (value == "false") e.options.show_wdl = false;
  } else if constexpr (B::MULTIPV) {
    if (name == MULTIPV_OPTION.name) {
      e.options.multipv_count = MULTIPV_OPTION.clamp(parse_number(value));
    } else if (name == PONDER_OPTION.name) {
      if (value == "true") e.options.ponder = true;
      else if (value == "false") e.options.ponder = false;
    }
  }
}

// "setoption name N [value V]": the name is every word between "name" and "value", the value
// every word after "value", each joined by single blanks. Without "value" it is a button's
// press. A line without a name is ignored.
template <class B> void setoption_command(Engine<B>& e, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  if (n < 3 || tokens[1] != "name") return;
  std::size_t value_at = 2;
  while (value_at < n && tokens[value_at] != "value") ++value_at;
  if (value_at == 2) return;
  auto join = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      if (i > from) text += ' ';
      text += tokens[i];
    }
    return text;
  };
  const std::string name = join(2, value_at);
  if (value_at == n) {
    set_option(e, name, {});
    return;
  }
  const std::string value = join(value_at + 1, n);
  set_option(e, name, value);
}

// ---------------------------------------------------------------------------------------
// position

// Makes the moves tokens[first..]; the first token that is no legal move ends the list.
template <class B> void apply_moves(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens, std::size_t first) {
  using Move = typename B::Move;
  auto& pos = ctx.pos;
  for (std::size_t i = first; i < tokens.size(); ++i) {
    if (pos.ply >= MAX_HISTORY - HISTORY_RESERVE) {
      // Only the positions since the last capture or pawn move can repeat, and from 100
      // such plies on the game is drawn anyway.
      int window = pos.rule50 < 100 ? pos.rule50 : 100;
      trim_history(pos, window + 1);
    }
    Move m = text_to_move(pos, tokens[i].data(), e.options.chess960);
    if (m == Move{}) {
      int shown = tokens[i].size() > 64 ? 64 : static_cast<int>(tokens[i].size());
      std::fprintf(e.out, "info string illegal move %.*s, it and the moves after it are ignored\n", shown,
                   tokens[i].data());
      std::fflush(e.out);
      return;
    }
    typename B::UndoRecord undo;
    if (pos.sideToMove == WHITE) make_move<WHITE>(pos, undo, m);
    else make_move<BLACK>(pos, undo, m);
  }
}

template <class B> void position_command(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  if (tokens[1] == "startpos") {
    set_start_position(ctx.pos);
    if (n >= 4 && tokens[2] == "moves") apply_moves(e, ctx, tokens, 3);
    return;
  }
  if (tokens[1] != "fen") return;
  std::size_t moves_at = n;
  for (std::size_t i = 2; i < n; ++i) {
    if (tokens[i] == "moves") {
      moves_at = i;
      break;
    }
  }
  // The FEN is the tokens up to "moves": placement, side, castling and en passant at least.
  if (moves_at < 6) {
    std::fprintf(e.out, "info string fen rejected: %s\n", setup_text::FIELD_COUNT);
    std::fflush(e.out);
    return;
  }
  // The half-move clock is the field after the en-passant square, when there is one; the
  // full-move number after it is not needed.
  const char* halfmove_clock = moves_at > 6 ? tokens[6].data() : nullptr;
  auto& fresh = *e.scratch;
  fen_fields::FenReport report;
  if (!read_fen(fresh, tokens[2].data(), tokens[3].data(), tokens[4].data(), tokens[5].data(), halfmove_clock,
                report, e.options.chess960)) {
    std::fprintf(e.out, "info string fen rejected: %s\n", report.rejected);
    std::fflush(e.out);
    return;
  }
  if (const char* problem = position_problem(fresh)) {
    std::fprintf(e.out, "info string fen rejected: %s\n", problem);
    std::fflush(e.out);
    return;
  }
  for (int i = 0; i < report.dropped_count; ++i) std::fprintf(e.out, "info string fen corrected: %s\n", report.dropped[i]);
  const char* notes[5] = {};
  int dropped = drop_impossible_rights(fresh, notes);
  for (int i = 0; i < dropped && i < 5; ++i) std::fprintf(e.out, "info string fen corrected: %s\n", notes[i]);
  std::fflush(e.out);
  ctx.pos = fresh;
  if (moves_at + 1 < n) apply_moves(e, ctx, tokens, moves_at + 1);
}

// ---------------------------------------------------------------------------------------
// go

// go perft N: the count below each root move as "MOVE: COUNT", a blank line, "Nodes searched:
// TOTAL" and a blank line, the way perft checkers read it. Stopped by stop or quit, it says
// so before the blank line, and the total is that of the moves listed.
template <class B> void go_perft(Engine<B>& e, SearchContext<B>& ctx, int depth) {
  std::FILE* out = e.out;
  if (depth < 1 || depth > MAX_PERFT_DEPTH) {
    std::fprintf(out, "info string perft needs a depth from 1 to %d\n", MAX_PERFT_DEPTH);
    std::fflush(out);
    return;
  }
  typename B::Move list[MAX_MOVES];
  const int moves = ctx.pos.sideToMove == WHITE ? legal_moves<WHITE>(ctx.pos, list) : legal_moves<BLACK>(ctx.pos, list);
  int counted = 0;
  TreePoll<B> poll(ctx);
  const std::uint64_t total = perft_divide<B>(ctx.pos, depth, poll, [&](typename B::Move m, std::uint64_t below) {
    char text[8];
    move_to_text(text, m, e.options.chess960);
    std::fprintf(out, "%s: %llu\n", text, static_cast<unsigned long long>(below));
    std::fflush(out);
    ++counted;
  });
  if (poll.interrupted())
    std::fprintf(out, "info string perft stopped: %d of %d root moves counted\n", counted, moves);
  std::fprintf(out, "\nNodes searched: %llu\n\n", static_cast<unsigned long long>(total));
  std::fflush(out);
}

template <class B> void go_command(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens) {
  using Move = typename B::Move;
  if (const int depth = perft_depth(tokens); depth >= 0) {
    go_perft(e, ctx, depth);
    return;
  }
  std::vector<std::string_view> listed;
  SearchLimits limits = parse_go(tokens, ctx.pos.sideToMove == WHITE, &listed, e.options.move_overhead);
  // searchmoves: the legal ones, each once, in the order given.
  for (std::string_view text : listed) {
    const Move m = text_to_move(ctx.pos, text.data(), e.options.chess960);
    bool seen = false;
    for (int i = 0; i < limits.root_move_count; ++i) seen |= limits.root_moves[i] == static_cast<std::uint32_t>(m);
    if (m == Move{}) {
      const int shown = text.size() > 64 ? 64 : static_cast<int>(text.size());
      std::fprintf(e.out, "info string searchmoves: %.*s is no legal move here, skipped\n", shown, text.data());
    } else if (!seen) {
      limits.root_moves[limits.root_move_count++] = static_cast<std::uint32_t>(m);
    }
  }
  if (e.options.limit_strength) {
    const StrengthLevel level = strength_of_elo(e.options.elo);
    limits.strength_nodes = level.nodes;
    limits.root_noise = level.noise;
  }
  if (!listed.empty() && limits.root_move_count == 0)
    std::fputs("info string searchmoves: none of the moves is legal here, every move is searched\n", e.out);
  std::fflush(e.out);
  start_search(ctx, limits);
}

// A new game: the table, the ordering tables, the evaluation caches and the lines kept for
// the MultiPV reports of every thread are emptied, so that the game's searches do not
// depend on the games before it. The options stay.
template <class B> void clear_thread_state(SearchContext<B>& ctx) {
  reset_ordering(ctx);
  if (ctx.material_table) ctx.material_table->clear();
  if (ctx.pawn_table) ctx.pawn_table->clear();
  for (int i = 0; i < MAX_LINES; ++i) {
    ctx.reported_moves[i] = typename B::Move{};
    ctx.line_score[i] = ctx.line_time[i] = ctx.line_depth[i] = 0;
    ctx.line_nodes[i] = 0;
    ctx.line_seldepth[i] = ctx.line_hashfull[i] = 0;
  }
}

template <class B> void new_game(Engine<B>& e) {
  park_all_helpers(e.shared);
  e.tt.clear();
  clear_thread_state(*e.main);
  for (int i = 0; i < e.pool.started; ++i) clear_thread_state(*e.pool.helpers[i].ctx);
}

// The best move of a search that ended by itself, printed for stop or ponderhit, once. A
// position command that came in between may have left a move that cannot be made here; the
// variation is read by making it, so such a move is given up and the answer is 0000.
template <class B> void print_withheld_bestmove(SearchContext<B>& ctx) {
  using Move = typename B::Move;
  ctx.bestmove_withheld = false;
  if (ctx.best_move != Move{}) {
    const bool playable = ctx.pos.sideToMove == WHITE ? move_generated<WHITE>(ctx.pos, ctx.best_move)
                                                      : move_generated<BLACK>(ctx.pos, ctx.best_move);
    if (!playable) ctx.best_move = Move{};
  }
  print_bestmove(ctx);
}

// ---------------------------------------------------------------------------------------
// The command loop

template <class B> void run_command_file(Engine<B>& e, SearchContext<B>& ctx, std::string_view path);

// Executes one line that has been split into tokens.
template <class B> void execute_command(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  if (n == 0) return;
  const std::string_view cmd = tokens[0];
  std::FILE* out = e.out;
  if (cmd == "uci") {
    if (n != 1) return;
    std::fprintf(out, "id name %s\n", B::ENGINE_NAME);
    std::fputs("id author Kestamund\n", out);
    std::fflush(out);
    print_options(e);
    std::fputs("uciok\n", out);
    std::fflush(out);
  } else if (cmd == "isready") {
    if (n != 1) return;
    std::fputs("readyok\n", out);
    std::fflush(out);
  } else if (cmd == "ucinewgame") {
    if (n == 1) new_game(e);
  } else if (cmd == "setoption") {
    setoption_command(e, tokens);
  } else if (cmd == "position") {
    if (n >= 2) position_command(e, ctx, tokens);
  } else if (cmd == "go") {
    if (n >= 2) go_command(e, ctx, tokens);
  } else if (cmd == "stop") {
    // Between searches only a withheld best move is answered; a stop sent when nothing
    // waits for one (a GUI making sure the engine is idle) gets no reply.
    if (n == 1 && ctx.bestmove_withheld) {
      ctx.wait_for_stop = false;
      ctx.stop = true;
      print_withheld_bestmove(ctx);
    }
  } else if (cmd == "ponderhit") {
    if (n == 1 && ctx.bestmove_withheld) {
      ctx.wait_for_stop = false;
      ctx.ponderhit = true;
      print_withheld_bestmove(ctx);
    }
  } else if (cmd == "quit") {
    if (n == 1) ctx.stop = ctx.quit = true;
  } else if (cmd == "speed") {
    if (n == 2 && e.speed != nullptr) e.speed(e, ctx, parse_number(tokens[1]));
  } else if (cmd == "file") {
    if (n == 2) run_command_file(e, ctx, tokens[1]);
  }
}

// Reads and executes one line; false when the input has ended.
template <class B> bool handle_command(Engine<B>& e, CommandInput& input, SearchContext<B>& ctx, Tokens& tokens) {
  if (!input.read_command(tokens)) return false;
  execute_command(e, ctx, tokens);
  return true;
}

// Handles lines until quit is set or the input ends. The end of standard input ends the
// program as quit does; a command file that ends just ends.
template <class B> void command_loop(Engine<B>& e, CommandInput& input, SearchContext<B>& ctx, bool standard_input) {
  Tokens tokens;
  while (!ctx.quit) {
    if (!handle_command(e, input, ctx, tokens)) {
      if (standard_input) ctx.stop = ctx.quit = true;
      return;
    }
  }
}

// The file's lines run as if typed; a quit in it ends the file, not the program.
template <class B> void run_command_file(Engine<B>& e, SearchContext<B>& ctx, std::string_view path) {
  if (e.file_depth >= MAX_FILE_DEPTH) return;
  auto reader = LineReader::open_file(path.data(), e.out);  // a token is NUL-terminated
  if (!reader) return;
  ++e.file_depth;
  command_loop(e, *reader, ctx, false);
  --e.file_depth;
  // A quit of the file ends the file; one that came on standard input while the file's
  // search ran ends the program.
  if (!e.shared.input_quit) ctx.quit = false;
}

// ---------------------------------------------------------------------------------------
// Start-up and shutdown (the board's own tables are filled by the caller first)

template <class B> void startup(Engine<B>& e, CommandInput& standard_input, std::FILE* out) {
  e.options = Options{};
  e.out = out;
  e.shared.tt = &e.tt;
  e.shared.options = &e.options;
  e.shared.input = &standard_input;
  e.shared.out = out;
  e.shared.pool = &e.pool;
  e.scratch = std::make_unique<typename B::Position>();
  e.main = std::make_unique<SearchContext<B>>();
  init_search_context(3, *e.main, &e.shared);
  e.shared.main = e.main.get();
  create_helper_threads(e.shared);
  if (!e.tt.allocate(e.options.hash_size)) {
    std::fprintf(out, "info string no memory for a %d MB hash table, searching without one\n", e.options.hash_size);
    std::fflush(out);
  }
}

template <class B> void shutdown(Engine<B>& e) {
  end_helper_threads(e.pool);
  e.main->material_table.reset();
  e.main->pawn_table.reset();
  e.tt.free();
}

// The whole program after the board tables: start-up, the loop on standard input, shutdown.
template <class B> int run_engine(Engine<B>& e, CommandInput& standard_input, std::FILE* out) {
  startup(e, standard_input, out);
  command_loop(e, standard_input, *e.main, true);
  shutdown(e);
  return 0;
}

// run_engine on the process's standard input and output (set_output_mode done).
template <class B> int run_engine_on_standard_streams(Engine<B>& e) {
  InputQueue standard_input(0, false, stdout);
  return run_engine(e, standard_input, stdout);
}

}  // namespace quenfel::shell
