// The UCI side of a search: what the main thread reports while it searches (iteration lines,
// the move being searched, each new best line, the best move) in the program's dialect, and
// the commands read from standard input while a search or a count runs.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "shell/command_input.h"
#include "search/context.h"
#include "search/host.h"
#include "search/pv.h"
#include "search/time.h"
#include "search/tt.h"
#include "shell/dialect.h"
#include "shell/options.h"
#include "shell/pace.h"
#include "shell/report.h"
#include "shell/shown.h"

namespace quenfel::shell {

// Iterations before this one report nothing while they run.
inline constexpr int FIRST_REPORTED_DEPTH = 6;

template <class B> class UciHost final : public SearchHost<B> {
 public:
  using Move = typename B::Move;

  UciHost(const Dialect& dialect, const Options& options) : dialect_(dialect), options_(options) {
    tokens_.reserve(1024);
  }
  UciHost(const UciHost&) = delete;
  UciHost& operator=(const UciHost&) = delete;

  // Where the reports go, and where the commands come from during a search (standard input).
  std::FILE* out = stdout;
  CommandInput* input = nullptr;
  // Read from standard input during a search or a count: a quit (the program ends once the
  // command that ran it is over, and with it any command file that ran it), the end of the
  // input (the program ends once the command and any command file that ran it are over).
  bool quit_read = false;
  bool input_ended = false;
  // A search that only stop or ponderhit may end has ended by itself, and its best move
  // waits for one of them.
  bool bestmove_withheld = false;

  // A search or a count (`what`, for the notes on dropped lines) is about to read commands.
  void begin(const char* what) {
    running_ = what;
    end_told_ = false;
  }

  // While a search or a count runs: stop, ponderhit and quit act on it, isready is answered
  // at once (a GUI may ask a thinking engine), every other line is dropped with a note. Once
  // the input has ended, each search or count is told so once.
  Command next_command() override {
    if (input == nullptr) return Command::NONE;
    if (input_ended) {
      if (end_told_) return Command::NONE;
      end_told_ = true;
      return Command::END_OF_INPUT;
    }
    while (input->input_waiting()) {
      if (!input->read_command(tokens_)) {
        input_ended = end_told_ = true;
        return Command::END_OF_INPUT;
      }
      if (tokens_.empty()) continue;
      const std::string_view cmd = tokens_[0];
      if (tokens_.size() == 1) {
        if (cmd == "isready") {
          std::fputs("readyok\n", out);
          std::fflush(out);
          continue;
        }
        if (cmd == "stop") {
          stopped_ = true;
          return Command::STOP;
        }
        if (cmd == "ponderhit") return Command::PONDERHIT;
        if (cmd == "quit") {
          quit_read = stopped_ = true;
          return Command::QUIT;
        }
      }
      std::fprintf(out, "info string %.*s ignored: %s is running, send stop first\n", shown_length(cmd), cmd.data(),
                   running_);
      std::fflush(out);
    }
    return Command::NONE;
  }

  void search_started(SearchContext<B>& ctx) override {
    last_currmove_time_ = 0;
    line_printed_ = false;
    this_count_ = last_count_ = 0;
    bestmove_withheld = false;
    stopped_ = false;
    pace_until_ = 0;
    if (options_.limit_strength && options_.natural_pace) {
      const int pace = pace_ms(ctx.limits, ctx.noise_seed);
      Move list[MAX_MOVES];
      if (pace > 0 && with_colour(ctx.pos.sideToMove, [&]<int Us> { return legal_moves<Us>(ctx.pos, list); }) > 1)
        pace_until_ = ctx.start_time + pace;
    }
  }

  void iteration_started(SearchContext<B>& ctx) override {
    if (!dialect_.iteration_start_line || ctx.root_depth < FIRST_REPORTED_DEPTH) return;
    std::fprintf(out, "info depth %d\n", ctx.root_depth);
    std::fflush(out);
  }

  void iteration_finished(SearchContext<B>& ctx) override {
    if (dialect_.multipv) {
      // The lines known now are the next iteration's last ones.
      Line known[MAX_LINES];
      last_count_ = known_lines(ctx, known);
      std::copy(known, known + last_count_, last_);
      this_count_ = 0;
    }
    if (ctx.root_depth < FIRST_REPORTED_DEPTH) return;
    const int elapsed = elapsed_ms(ctx);
    const std::uint64_t nodes = total_nodes(ctx);
    std::fprintf(out, "info depth %d time %d nodes %lld nps %lld\n", ctx.root_depth, elapsed,
                 static_cast<long long>(nodes), nodes_per_second(nodes, elapsed));
    std::fflush(out);
  }

  void root_move(SearchContext<B>& ctx, Move m, bool research) override {
    const int elapsed = elapsed_ms(ctx);
    char text[8];
    if (dialect_.currmove == CurrmoveLine::OWN_LINE) {
      if (research || ctx.root_depth < FIRST_REPORTED_DEPTH) return;
      if (elapsed - last_currmove_time_ <= CURRMOVE_INTERVAL_MS && ctx.root_move_number != 0) return;
      last_currmove_time_ = elapsed;
      move_to_text(text, m, options_.chess960);
      std::fprintf(out, "info currmove %s currmovenumber %d\n", text, ctx.root_move_number + 1);
    } else {
      if (elapsed <= CURRMOVE_DELAY_MS) return;
      const std::uint64_t nodes = total_nodes(ctx);
      move_to_text(text, m, options_.chess960);
      std::fprintf(out, "info depth %d time %d nodes %lld nps %lld currmove %s currmovenumber %d\n", ctx.root_depth,
                   elapsed, static_cast<long long>(nodes), nodes_per_second(nodes, elapsed), text,
                   ctx.root_move_number + 1);
    }
    std::fflush(out);
  }

  // With MultiPV the lines are recorded in the silent iterations too, and a search that ends
  // silent prints them at its end; a report reprints every line known so far (known_lines).
  void new_best_line(SearchContext<B>& ctx, int score) override {
    const bool reported = ctx.root_depth >= FIRST_REPORTED_DEPTH;
    if (!dialect_.multipv && !reported) return;
    const int elapsed = elapsed_ms(ctx);
    const std::uint64_t nodes = total_nodes(ctx);
    const int hashfull = ctx.shared->tt->hashfull();
    if (dialect_.multipv) {
      const int i = ctx.pv_index;
      this_[i] = {ctx.best_move, i + 1, ctx.root_depth, ctx.seldepth, elapsed, nodes, score, hashfull};
      this_count_ = i + 1;
      if (!reported) return;
      line_printed_ = true;
      Line block[MAX_LINES];
      const int count = known_lines(ctx, block);
      for (int j = 0; j < count; ++j) print_line(ctx, block[j]);
    } else {
      line_printed_ = true;
      print_line(ctx, {ctx.best_move, 1, ctx.root_depth, ctx.seldepth, elapsed, nodes, score, hashfull});
    }
    std::fflush(out);
  }

  // A search that ends before it has printed a line with a score prints one: with MultiPV
  // the lines it recorded, each as recorded (a search stopped in its first iteration has
  // recorded none), otherwise its best move's line with the numbers at its end. Then the
  // best move, unless the search ended by itself (at a limit of its own) while stop or
  // ponderhit is awaited: the position may change before that comes, so the line goes now.
  // A position without a legal move has no line: it is scored as mated or stalemated.
  void search_ended(SearchContext<B>& ctx) override {
    if (ctx.best_move == Move{}) print_no_move_score(ctx);
    if (!line_printed_ && ctx.best_move != Move{}) {
      if (dialect_.multipv && last_count_ > 0) {
        for (int j = 0; j < last_count_; ++j) print_line(ctx, last_[j]);
      } else {
        const int depth = ctx.best_move_depth > 0 ? ctx.best_move_depth : 1;
        print_line(ctx, {ctx.best_move, 1, depth, ctx.seldepth, elapsed_ms(ctx), total_nodes(ctx), ctx.best_move_score,
                         ctx.shared->tt->hashfull()});
      }
      std::fflush(out);
      line_printed_ = true;
    }
    if (!ctx.limits.wait_for_stop) {
      wait_for_pace();
      print_bestmove(out, ctx, options_.chess960);
    } else {
      bestmove_withheld = true;
    }
  }

  // A level's natural pace (shell/pace.h): the best move waits, blocked on the input, until
  // its time has come, unless stop or quit came (in the search or now) or the input has
  // ended. Meanwhile isready is answered and other lines are dropped, as in a search.
  void wait_for_pace() {
    while (pace_until_ != 0 && !stopped_ && !input_ended && input != nullptr) {
      const std::int64_t left = pace_until_ - now_ms();
      if (left <= 0) break;
      if (input->wait_input(static_cast<int>(left))) next_command();
    }
    pace_until_ = 0;
  }

  // The withheld best move, printed for stop or ponderhit, once. A position command that
  // came in between may have left a move that cannot be made here; the variation is read by
  // making it, so such a move is given up and the answer is 0000.
  void print_withheld_bestmove(SearchContext<B>& ctx) {
    bestmove_withheld = false;
    pace_until_ = 0;
    if (ctx.best_move != Move{}) {
      const bool playable =
          with_colour(ctx.pos.sideToMove, [&]<int Us> { return move_generated<Us>(ctx.pos, ctx.best_move); });
      if (!playable) ctx.best_move = Move{};
    }
    print_bestmove(out, ctx, options_.chess960);
  }

 private:
  // The root has no legal move: mated when in check, stalemated otherwise.
  void print_no_move_score(SearchContext<B>& ctx) {
    const bool mated = with_colour(ctx.pos.sideToMove, [&]<int Us> { return in_check<Us>(ctx.pos); });
    const char* wdl = !options_.show_wdl ? "" : mated ? " wdl 0 0 1000" : " wdl 0 1000 0";
    std::fprintf(out, "info depth 0 score %s%s\n", mated ? "mate 0" : "cp 0", wdl);
    std::fflush(out);
  }

  struct Line {
    Move move;
    int multipv;
    int depth;
    int seldepth;
    int time;
    std::uint64_t nodes;
    int score;
    int hashfull;
  };

  // The lines known so far, each with a different first move, as many as the search has
  // (MultiPV, or fewer root moves): this iteration's lines so far, then the last iteration's
  // whose first moves are not among them, in their order and as they were found. Numbered
  // from 1 in that order. Returns how many.
  int known_lines(const SearchContext<B>& ctx, Line* block) const {
    const int wanted = std::clamp(ctx.limits.multipv_count, 1, MAX_LINES);
    int count = 0;
    for (int j = 0; j < this_count_ && count < wanted; ++j) block[count++] = this_[j];
    for (int j = 0; j < last_count_ && count < wanted; ++j) {
      bool shown = false;
      for (int k = 0; k < this_count_; ++k) shown |= this_[k].move == last_[j].move;
      if (!shown) block[count++] = last_[j];
    }
    for (int j = 0; j < count; ++j) block[j].multipv = j + 1;
    return count;
  }

  void print_line(SearchContext<B>& ctx, const Line& l) {
    Move pv[MAX_PV];
    char text[6 * MAX_PV + 1];
    const int length = root_pv(ctx, l.move, pv);
    line_to_text(pv, length, text, options_.chess960);
    print_score_line(out, dialect_, options_.show_wdl, material_count(ctx.pos),
                     {l.multipv, l.depth, l.seldepth, l.time, l.nodes, l.score, l.hashfull, text});
  }

  const Dialect& dialect_;
  const Options& options_;
  std::vector<std::string_view> tokens_;
  const char* running_ = "a search";
  bool end_told_ = false;  // this search or count has been told that the input has ended
  bool stopped_ = false;   // this search has read stop or quit
  std::int64_t pace_until_ = 0;  // now_ms() at which the best move may be given; 0: at once
  int last_currmove_time_ = 0;
  bool line_printed_ = false;
  // MultiPV: the lines of the iteration that runs (by line number) and those known when the
  // last one ended, silent iterations included.
  Line this_[MAX_LINES]{};
  int this_count_ = 0;
  Line last_[MAX_LINES]{};
  int last_count_ = 0;
};

}  // namespace quenfel::shell
