#!/usr/bin/env bash
# A transcript of what both programs and the tool say to a fixed set of commands, with the
# times, the rates and the timed currmove lines masked, for proving that a change keeps the
# behaviour byte for byte: run it on the build before and after and diff the two files.
#   bench/transcript.sh BUILD_DIR OUT_FILE
# It covers uci and setoption, positions, go depth, nodes, mate and perft, searchmoves,
# mated scores in both programs' counts, MultiPV 3, UCI_ShowWDL, UCI_Chess960, a weaker
# level, bad input, speed, the command-line bench and the tool's perft, divide, eval and
# bench. Each session is a process of its own, its input ending after one search.
set -u
b=$1; out=$2
: > "$out"
mask() { sed -E 's/[0-9]+ nps/R nps/g; s/\btime [0-9]+/time T/g; s/\bnps [0-9]+/nps R/g; s/[0-9.]+ ?ms\b/T ms/g; s/[0-9.]+ s\b/T s/g' | grep -v 'currmove'; }
KIWI="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MATED="6k1/5ppp/8/8/8/8/5PPP/r5K1 w - - 0 1"
MATE3="r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1"
C960="bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"
ENDG="8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1"
scen() {  # scen NAME PROGRAM LINES...
  local name=$1 prog=$2; shift 2
  { echo "### $name ($prog)"; printf '%s\n' "$@" | timeout 120 "$b/$prog" 2>&1 | mask; echo "rc=${PIPESTATUS[1]}"; } >> "$out"
}
for p in quenfel32 quenfel64; do
  scen uci $p uci isready "setoption name Ponder value false" uci "setoption name Hash value 32" "setoption name Threads value 2" "setoption name UCI_Elo value 99999" uci quit
  scen depth $p "position startpos moves e2e4 e7e5 g1f3" "go depth 10"
  scen nodes $p "position fen $KIWI" "go nodes 30000"
  scen perft $p "position fen $KIWI" "go perft 3" "position startpos" "go perft 4"
  scen mated $p "position fen $MATED" "go depth 6"
  scen mate3 $p "position fen $MATE3" "go depth 8"
  scen gomate $p "position fen $MATE3" "go mate 3"
  scen endgame $p "position fen $ENDG" "go depth 12"
  scen multipv $p "setoption name MultiPV value 3" "position startpos" "go depth 7"
  scen wdl $p "setoption name UCI_ShowWDL value true" "position fen $KIWI" "go depth 7"
  scen chess960 $p "setoption name UCI_Chess960 value true" "position fen $C960" "go depth 7"
  scen chess960perft $p "setoption name UCI_Chess960 value true" "position fen $C960" "go perft 3"
  scen level $p "setoption name UCI_LimitStrength value true" "setoption name UCI_Elo value 1500" "position startpos" "go depth 5"
  scen searchmoves $p "position startpos" "go depth 6 searchmoves e2e4 zzzz d2d4 e2e4"
  scen bad $p "hello" "uci extra" "position" "position fen" "position fen 8/8/8/8 w" "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1" \
    "position startpos moves e2e5" "setoption name Hash value abc" "setoption name Nope value 1" "setoption name UCI_Chess960 value maybe" \
    "setoption name MultiPV value $(printf 'x%.0s' {1..100})" "file" "file a b" "file /nonexistent/x" \
    "position startpos moves $(printf 'y%.0s' {1..90})" "isready"
  scen badgo1 $p "position startpos" "go depth abc"
  scen badgo2 $p "position startpos" "go depth -3 nodes 1"
  scen badgo3 $p "position startpos" "go perft 0"
  scen badgo4 $p "position startpos" "go wtime x btime 100 searchmoves $(printf 'z%.0s' {1..90}) depth 3"
  scen mated1 $p "position fen $MATE3 moves f8c5" "go depth 8"
  scen mated2 $p "position fen $MATE3 moves f8c5 d4c5 f6b6" "go depth 8"
  scen draw $p "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8" "go depth 6"
  scen speed $p "position startpos" "speed 4"
  scen bench $p "bench"
  { echo "### cmdline bench 6 ($p)"; timeout 120 "$b/$p" bench 6 2>&1 | mask; echo "rc=${PIPESTATUS[0]}"; } >> "$out"
  { echo "### cmdline bad ($p)"; timeout 20 "$b/$p" bench x 2>&1 | mask; echo "rc=${PIPESTATUS[0]}"; "$b/$p" foo 2>&1 | mask; echo "rc=${PIPESTATUS[0]}"; } >> "$out"
done
for board in mailbox bitboard; do
  t() { { echo "### tool $board $*"; timeout 120 "$b/quenfel-tool" --board $board "$@" 2>&1 | mask; echo "rc=${PIPESTATUS[0]}"; } >> "$out"; }
  t perft 4 $KIWI
  t divide 3 $ENDG
  t eval $KIWI
  t eval $ENDG
  t eval $MATE3
  t eval "8/p7/8/1P6/8/8/k1K5/8 w - - 0 1"
  t eval r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10
  t --chess960 perft 3 $C960
  t bench 6
  t eval "bad fen"
done
