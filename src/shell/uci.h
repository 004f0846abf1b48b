// The UCI command loop of both programs, written once over the board traits B and spoken in
// the program's dialect: start-up, position and go, the idle stop / ponderhit, the file
// command, and shutdown (the engine's parts: shell/engine.h; its options: shell/setoption.h).
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fen_fields.h"
#include "core/types.h"
#include "dev/count_poll.h"
#include "dev/perft.h"
#include "search/context.h"
#include "search/movepick.h"
#include "search/start.h"
#include "search/strength.h"
#include "search/time.h"
#include "search/tt.h"
#include "shell/engine.h"
#include "shell/go.h"
#include "shell/linereader.h"
#include "shell/move_text.h"
#include "shell/rawio.h"
#include "shell/setoption.h"
#include "shell/shown.h"

namespace quenfel::shell {

// Command files may name further command files, at most this many deep.
constexpr int MAX_FILE_DEPTH = 16;
// History entries kept free for the search below the root; a longer game is trimmed.
constexpr int HISTORY_RESERVE = 300;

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
      std::fprintf(e.out, "info string illegal move %.*s, it and the moves after it are ignored\n",
                   shown_length(tokens[i]), tokens[i].data());
      std::fflush(e.out);
      return;
    }
    typename B::UndoRecord undo;
    with_colour(pos.sideToMove, [&]<int Us> { make_move<Us>(pos, undo, m); });
  }
}

// A position command that cannot be read: the position stays as it was, and a note says why.
inline void position_ignored(std::FILE* out, const std::string& why) {
  std::fprintf(out, "info string position ignored: %s\n", why.c_str());
  std::fflush(out);
}
inline std::string moves_must_come_first(std::string_view word) {
  return "the word moves must come before " + std::string(shown(word));
}

// "position startpos [moves M...]" or "position fen FIELDS [moves M...]": after startpos, and
// after the six fields of a FEN, only the word moves may follow.
template <class B> void position_command(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  if (n < 2) return position_ignored(e.out, "it needs startpos or fen");
  if (tokens[1] == "startpos") {
    if (n >= 3 && tokens[2] != "moves") return position_ignored(e.out, moves_must_come_first(tokens[2]));
    set_start_position(ctx.pos);
    if (n >= 4) apply_moves(e, ctx, tokens, 3);
    return;
  }
  if (tokens[1] != "fen")
    return position_ignored(e.out, std::string(shown(tokens[1])) + " is neither startpos nor fen");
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
  // Placement, side, castling, en passant, half-move clock and move number, and no more.
  if (moves_at > 8) return position_ignored(e.out, moves_must_come_first(tokens[8]));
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
// TOTAL" and a blank line, the way perft checkers read it. Stopped by stop, it says so before
// the blank line, and the total is that of the moves listed; a quit or the end of input lets
// it finish.
template <class B> void go_perft(Engine<B>& e, SearchContext<B>& ctx, int depth) {
  std::FILE* out = e.out;
  if (depth < 1 || depth > MAX_PERFT_DEPTH) {
    std::fprintf(out, "info string perft needs a depth from 1 to %d\n", MAX_PERFT_DEPTH);
    std::fflush(out);
    return;
  }
  typename B::Move list[MAX_MOVES];
  const int moves = with_colour(ctx.pos.sideToMove, [&]<int Us> { return legal_moves<Us>(ctx.pos, list); });
  int counted = 0;
  e.host.begin("a count");
  CountPoll<B> poll(&e.host);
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
  std::vector<std::string> notes;
  SearchLimits limits = parse_go(tokens, ctx.pos.sideToMove == WHITE, &listed, e.options.move_overhead, &notes);
  for (const std::string& note : notes) std::fprintf(e.out, "info string go: %s\n", note.c_str());
  // searchmoves: the legal ones, each once, in the order given.
  for (std::string_view text : listed) {
    const Move m = text_to_move(ctx.pos, text.data(), e.options.chess960);
    bool seen = false;
    for (int i = 0; i < limits.root_move_count; ++i) seen |= limits.root_moves[i] == static_cast<std::uint32_t>(m);
    if (m == Move{}) {
      std::fprintf(e.out, "info string searchmoves: %.*s is no legal move here, skipped\n", shown_length(text),
                   text.data());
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
  limits.multipv_count = e.options.multipv_count;
  e.host.begin("a search");
  start_search(ctx, limits);
}

// ---------------------------------------------------------------------------------------
// The command loop

template <class B> void run_command_file(Engine<B>& e, SearchContext<B>& ctx, std::string_view path);

// A command that takes no words after it, given some: the line is ignored, with a note.
inline void takes_no_words(std::FILE* out, std::string_view cmd) {
  std::fprintf(out, "info string %.*s ignored: it takes no words after it\n", shown_length(cmd), cmd.data());
  std::fflush(out);
}

// Executes one line that has been split into tokens. A line that is no command, or a
// command that cannot be read, changes nothing and is named in a note; debug and register,
// commands of the protocol that this engine has no use for, are passed over.
template <class B> void execute_command(Engine<B>& e, SearchContext<B>& ctx, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  if (n == 0) return;
  const std::string_view cmd = tokens[0];
  std::FILE* out = e.out;
  const bool alone = n == 1;
  if (cmd == "uci") {
    if (!alone) return takes_no_words(out, cmd);
    std::fprintf(out, "id name %s\n", e.dialect.name);
    std::fputs("id author Kestamund\n", out);
    std::fflush(out);
    print_options(e);
    std::fputs("uciok\n", out);
    std::fflush(out);
  } else if (cmd == "isready") {
    if (!alone) return takes_no_words(out, cmd);
    std::fputs("readyok\n", out);
    std::fflush(out);
  } else if (cmd == "ucinewgame") {
    if (!alone) return takes_no_words(out, cmd);
    new_game(e);
  } else if (cmd == "setoption") {
    setoption_command(e, tokens);
  } else if (cmd == "position") {
    position_command(e, ctx, tokens);
  } else if (cmd == "go") {
    if (alone) {
      std::fputs("info string go ignored: it needs a limit, infinite or ponder\n", out);
      std::fflush(out);
      return;
    }
    go_command(e, ctx, tokens);
  } else if (cmd == "stop" || cmd == "ponderhit") {
    if (!alone) return takes_no_words(out, cmd);
    // Between searches only a withheld best move is answered; a stop sent when nothing
    // waits for one (a GUI making sure the engine is idle) gets no reply.
    if (e.host.bestmove_withheld) {
      // The move a level found while pondering keeps its pace, counted from the go.
      if (cmd == "ponderhit") e.host.wait_for_pace();
      e.host.print_withheld_bestmove(ctx);
    }
  } else if (cmd == "quit") {
    if (!alone) return takes_no_words(out, cmd);
    e.quit = true;
  } else if (cmd == "speed" && e.speed != nullptr) {
    e.host.begin("a count");
    e.speed(e, ctx, n == 2 ? depth_word(tokens[1], 0, MAX_PERFT_DEPTH).value_or(-1) : -1);
  } else if (cmd == "file") {
    if (n == 2) {
      run_command_file(e, ctx, tokens[1]);
    } else {
      std::fputs(alone ? "info string file needs the path of a command file\n"
                       : "info string file takes one path, without blanks\n",
                 out);
      std::fflush(out);
    }
  } else if (cmd != "debug" && cmd != "register") {
    std::fprintf(out, "info string unknown command: %.*s\n", shown_length(cmd), cmd.data());
    std::fflush(out);
  }
}

// Reads and executes one line; false when the input has ended.
template <class B> bool handle_command(Engine<B>& e, CommandInput& input, SearchContext<B>& ctx, Tokens& tokens) {
  if (!input.read_command(tokens)) return false;
  execute_command(e, ctx, tokens);
  return true;
}

// Handles lines until a quit or the input ends. The end of standard input ends the program
// as quit does; a command file that ends just ends. A quit on standard input ends a command
// file too: one read by a search, or one waiting there between two of the file's lines. The
// end of standard input read by a search of a file ends the program once the file is over.
template <class B> void command_loop(Engine<B>& e, CommandInput& input, SearchContext<B>& ctx, bool standard_input) {
  Tokens tokens;
  while (!e.quit && !e.host.quit_read && !(standard_input && e.host.input_ended)) {
    if (!standard_input && e.host.input != nullptr && e.host.input->quit_waiting()) return;
    if (!handle_command(e, input, ctx, tokens)) {
      if (standard_input) e.quit = true;
      return;
    }
  }
}

// The file's lines run as if typed; a quit in it ends the file, not the program. Only a
// regular file is read; anything else is named in a note.
template <class B> void run_command_file(Engine<B>& e, SearchContext<B>& ctx, std::string_view path) {
  const int shown = path.size() > 200 ? 200 : static_cast<int>(path.size());
  if (e.file_depth >= MAX_FILE_DEPTH) {
    std::fprintf(e.out, "info string file %.*s not run: command files nest at most %d deep\n", shown, path.data(),
                 MAX_FILE_DEPTH);
    std::fflush(e.out);
    return;
  }
  const char* why = nullptr;
  auto reader = LineReader::open_file(path.data(), e.out, &why);  // a token is NUL-terminated
  if (!reader) {
    std::fprintf(e.out, "info string file %.*s not run: %s\n", shown, path.data(), why);
    std::fflush(e.out);
    return;
  }
  ++e.file_depth;
  command_loop(e, *reader, ctx, false);
  --e.file_depth;
  // A quit of the file ends the file; one that came on standard input while the file's
  // search ran ends the program (host.quit_read stays).
  e.quit = false;
}

// ---------------------------------------------------------------------------------------
// Start-up and shutdown (the board's own tables are filled by the caller first)

template <class B> void startup(Engine<B>& e, CommandInput& standard_input, std::FILE* out) {
  e.options = Options{};
  e.out = out;
  e.host.out = out;
  e.host.input = &standard_input;
  e.shared.tt = &e.tt;
  e.shared.host = &e.host;
  e.shared.threads = &e.pool;
  e.pool.options = &e.options;
  e.scratch = std::make_unique<typename B::Position>();
  e.main = std::make_unique<SearchContext<B>>();
  init_search_context(MAIN_THREAD, *e.main, &e.shared, e.dialect.poll_interval);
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
// A best move still withheld when the program ends (by quit or the end of its input) is
// printed, as a search still running prints its own.
template <class B> int run_engine(Engine<B>& e, CommandInput& standard_input, std::FILE* out) {
  startup(e, standard_input, out);
  command_loop(e, standard_input, *e.main, true);
  if (e.host.bestmove_withheld) e.host.print_withheld_bestmove(*e.main);
  shutdown(e);
  return 0;
}

// run_engine on the process's standard input and output (set_output_mode done).
template <class B> int run_engine_on_standard_streams(Engine<B>& e) {
  InputQueue standard_input(0, false, stdout);
  return run_engine(e, standard_input, stdout);
}

}  // namespace quenfel::shell
