#!/usr/bin/env bash
# Time to a fixed depth with 1, 2 and 4 threads on the bench positions, over UCI:
#   bench/threads_speedup.sh [ENGINE [DEPTH [THREAD_COUNTS...]]]
# Each search starts from an empty table (setoption Hash clears it). The time of a position is
# that of the "info depth DEPTH time T ..." line ending the last iteration; its nodes count all
# threads. Prints the time per position and thread count, the totals and the speed-up over one
# thread. Searches with several threads do not repeat exactly; run it more than once, on a
# quiet machine, before trusting a figure.
set -euo pipefail
engine=${1:-./build/quenfel32}
depth=${2:-11}
shift $(( $# < 2 ? $# : 2 ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4)

positions=(
  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"
  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
  "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"
  "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -"
  "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -"
  "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -"
  "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - -"
  "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - -"
  "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq -"
  "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - -"
  "6k1/3b3r/1p1p4/p1n2p2/1PPNpP1q/P3Q1p1/1R1RB1P1/5K2 b - -"
  "r2r1n2/pp2bk2/2p1p2p/3q4/3PN1QP/2P3R1/P4PP1/5RK1 w - -"
  "rnbqk1nr/pppp1ppp/8/4p3/1b1PP3/8/PPP2PPP/RNBQKBNR w KQkq -"
  "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6"
  "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -"
  "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P1B2/2PBPN2/PP1N1PPP/R2QK2R w KQ -"
  "2r3k1/pp3ppp/4p3/3p4/3P4/P3PN2/1r3PPP/2R2RK1 w - -"
  "3r2k1/5pp1/p6p/1p1q4/3P4/1Q4P1/5P1P/4R1K1 b - -"
  "8/8/8/8/5kp1/P7/8/1K1N4 w - -"
  "8/8/8/5N2/8/p7/8/2NK3k w - -"
  "8/3k4/8/8/8/4B3/4KB2/2B5 w - -"
  "8/8/1P6/5pr1/8/4R3/7k/2K5 w - -"
  "8/2p4P/8/kr6/6R1/8/8/1K6 w - -"
  "8/8/3P3k/8/1p6/8/1P6/1K3n2 b - -"
  "8/R7/2q5/8/6k1/8/1P5p/K6R w - -"
  "8/P7/8/8/8/8/7p/K6k w - -"
  "4k3/8/8/8/8/8/8/4K2R w K -"
  "8/8/4k3/3p4/3P4/4K3/8/8 w - -"
  "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -"
  "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -"
)
n=${#positions[@]}

# One engine per thread count; the positions one after the other, each answered before the
# next is sent (a command sent during a search would be dropped).
declare -A time_of nodes_of
for threads in "${counts[@]}"; do
  coproc ENGINE { "$engine" 2>/dev/null; }
  echo "setoption name Threads value $threads" >&"${ENGINE[1]}"
  for i in "${!positions[@]}"; do
    printf 'setoption name Hash value 16\nposition fen %s\ngo depth %d\n' "${positions[$i]}" "$depth" >&"${ENGINE[1]}"
    t=0 nodes=0
    while IFS= read -r -t 600 line <&"${ENGINE[0]}"; do
      case $line in
        "info depth $depth time "*) read -r _ _ _ _ t _ nodes _ <<< "$line" ;;
        bestmove*) break ;;
      esac
    done
    time_of[$threads,$i]=$t
    nodes_of[$threads,$i]=$nodes
  done
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" 2>/dev/null || true
done

echo "depth $depth, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s' pos
for threads in "${counts[@]}"; do printf ' %10s' "t${threads} ms"; done
echo
declare -A total_time total_nodes
for i in "${!positions[@]}"; do
  printf '%-4s' $((i + 1))
  for threads in "${counts[@]}"; do
    printf ' %10s' "${time_of[$threads,$i]}"
    total_time[$threads]=$(( ${total_time[$threads]:-0} + time_of[$threads,$i] ))
    total_nodes[$threads]=$(( ${total_nodes[$threads]:-0} + nodes_of[$threads,$i] ))
  done
  echo
done
base=${total_time[${counts[0]}]}
for threads in "${counts[@]}"; do
  tt=${total_time[$threads]}
  awk -v th="$threads" -v t="$tt" -v nodes="${total_nodes[$threads]}" -v base="$base" -v first="${counts[0]}" 'BEGIN {
    printf "threads %d: total %d ms, nodes %d, nps %d, speed-up over %d thread(s) %.2f\n",
      th, t, nodes, (t > 0 ? nodes * 1000 / t : 0), first, (t > 0 ? base / t : 0) }'
done
