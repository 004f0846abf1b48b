#!/bin/sh
# The training run of every profile-guided build (the Makefile's `make pgo`, pgo.sh and
# tools/dist.sh): each instrumented program runs what play asks of it most.
#
#   tools/pgo_train.sh [--run COMMAND] PROGRAM...
#
# PROGRAM is a path whose file name starts with quenfel32, quenfel64 or quenfel-tool:
#   quenfel32, quenfel64   its bench (the bench positions to the default depth, one thread),
#                          then a search over UCI to depth 10 of each position below, and
#                          for quenfel64 its speed command to depth 5;
#   quenfel-tool           its bench on both boards.
# Each search is one thread in a process of its own, so that a run trains the same code the
# same way every time. --run names what runs the programs here (wine, qemu-aarch64 -L DIR, node).
# The programs write their profiles where their build put them; their output is dropped.
set -eu
run=
if [ "${1:-}" = --run ]; then run=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: tools/pgo_train.sh [--run COMMAND] PROGRAM..." >&2; exit 2; }

search_depth=10
speed_depth=5
positions='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1
r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1
r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10
4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 0 1
2r3k1/pp3ppp/4p3/3p4/3P4/P3PN2/1r3PPP/2R2RK1 w - - 0 1
8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1
8/8/1P6/5pr1/8/4R3/7k/2K5 w - - 0 1'

for program in "$@"; do
  case $(basename "$program") in
    quenfel-tool*)
      $run "$program" --board mailbox bench > /dev/null
      $run "$program" --board bitboard bench > /dev/null
      ;;
    quenfel32* | quenfel64*)
      $run "$program" bench > /dev/null
      # One process a position: the end of its input ends it once the search is done.
      printf '%s\n' "$positions" | while IFS= read -r fen; do
        printf 'uci\nisready\nposition fen %s\ngo depth %s\n' "$fen" "$search_depth" | $run "$program" > /dev/null
      done
      case $(basename "$program") in
        quenfel64*) printf 'position startpos\nspeed %s\n' "$speed_depth" | $run "$program" > /dev/null ;;
      esac
      ;;
    *) echo "tools/pgo_train.sh: $program is not quenfel32, quenfel64 or quenfel-tool" >&2; exit 2 ;;
  esac
done
