#!/usr/bin/env node
// A match between two UCI engines: each opening played twice with the colours reversed,
// chess.js as the arbiter, clocks from the wall time between go and bestmove (or a node count
// per move with --nodes).
//
//   node match.mjs --a CMD [--aopt Name=Value]... --b CMD [--bopt Name=Value]...
//                  [--games N] [--tc BASE_MS+INC_MS | --nodes N] [--conc N] [--openings FILE]
//                  [--seed N] [--sprt ELO0 ELO1 [--alpha A] [--beta B]]
//
// Prints a line per game, then the faults and "A vs B: +W =D -L score elo [95 % interval]".
// With --sprt it plays pairs until the sequential test decides whether A is ELO1 (H1) or
// ELO0 (H0) Elo stronger than B (alpha = beta = 0.05 unless given; --games is then the most
// it plays, 20000 unless given), and ends with the line "H1 accepted: ..." or
// "H0 accepted: ..." with the log-likelihood ratio, the bounds and the games counted
// ("no decision: ..." when --games ran out first).
// Exit status 1 when any game had a fault (illegal move, forfeit, crash, no bestmove).
import { readFileSync } from 'node:fs';
import { parseOption } from './engine.mjs';
import { playGame, pool, randomOpenings } from './game.mjs';
import { eloOfScore, pentanomial, sprtBounds, sprtLlr } from './stats.mjs';

// Openings from a file (one line of coordinate moves each; # starts a comment), or random
// ones of 8 plies.
export function loadOpenings(file, count, seed) {
  if (!file) return randomOpenings(count, 8, seed);
  return readFileSync(file, 'utf8').split('\n').map(l => l.replace(/#.*/, '').trim()).filter(Boolean)
    .map(l => l.split(/\s+/));
}

// Game i of a match: pair i >> 1 plays one opening, A white in its first game.
function matchGame(i, { a, b, tc, nodes, openings, start }) {
  const opening = openings[(start + (i >> 1)) % openings.length];
  const aWhite = i % 2 === 0;
  return async () => {
    const g = await playGame({ white: aWhite ? a : b, black: aWhite ? b : a, opening, tc, nodes });
    g.aWhite = aWhite;
    return g;
  };
}

// The first opening of a match, drawn from the seed.
function firstOpening(openings, seed) {
  const s = (Math.imul(seed >>> 0 || 1, 1103515245) + 12345) >>> 0;
  return (s >>> 8) % openings.length;
}

// A's points in a game, and the game's fault named by side ('A', 'B' or 'setup').
const pointsOfA = g => (g.result === '1/2-1/2' ? 0.5 : (g.result === '1-0') === g.aWhite ? 1 : 0);
const faultOf = (g, i) => ({ game: i + 1, side: g.fault.side < 0 ? 'setup' : (g.fault.side === 0) === g.aWhite ? 'A' : 'B', what: g.fault.what });

// Plays games pairs of games (A white, then B white, from one opening) and returns the
// counts from A's side: { wins, draws, losses, faults: [...], games: [...] }. nodes > 0
// gives each move that many nodes instead of a clock.
export async function runMatch({ a, b, games, tc, nodes = 0, conc, openings, seed = 1, onGame }) {
  const start = firstOpening(openings, seed);
  const jobs = Array.from({ length: games }, (_, i) => matchGame(i, { a, b, tc, nodes, openings, start }));
  const total = { wins: 0, draws: 0, losses: 0, faults: [], games: [] };
  await pool(jobs, conc, (g, i) => {
    const aPoints = pointsOfA(g);
    if (aPoints === 1) total.wins++; else if (aPoints === 0) total.losses++; else total.draws++;
    if (g.fault) total.faults.push(faultOf(g, i));
    total.games.push(g);
    if (onGame) onGame(g, i, total);
  });
  return total;
}

// The sequential test: pairs of games as runMatch plays them, conc games at once, until the
// log-likelihood ratio of the finished pairs' pentanomial counts (counted as each pair
// finishes) crosses a bound, or maxGames have been started. Games still running when the
// test decides are not counted. A game that could not start (an engine without uciok) ends
// the test undecided. Returns { decision: 'H1' | 'H0' | null, llr, bounds, counts, games,
// wins, draws, losses, faults }, games being those counted.
export async function runSprt({ a, b, elo0, elo1, alpha = 0.05, beta = 0.05, maxGames = 20000, tc, nodes = 0,
                                conc, openings, seed = 1, onGame, onPair }) {
  const start = firstOpening(openings, seed);
  const bounds = sprtBounds(alpha, beta);
  const state = { decision: null, llr: 0, bounds, counts: [0, 0, 0, 0, 0], games: 0, wins: 0, draws: 0, losses: 0, faults: [] };
  const halves = new Map();  // pair index -> A's points in its first finished game
  const pairPoints = [];
  let next = 0, stopped = false;
  async function worker() {
    while (!stopped && next < maxGames) {
      const i = next++;
      const g = await matchGame(i, { a, b, tc, nodes, openings, start })();
      if (stopped) return;
      if (g.fault) state.faults.push(faultOf(g, i));
      if (!g.result) { stopped = true; return; }
      if (onGame) onGame(g, i);
      const pair = i >> 1, points = pointsOfA(g);
      if (!halves.has(pair)) { halves.set(pair, points); continue; }
      const both = [halves.get(pair), points];
      halves.delete(pair);
      pairPoints.push(both[0] + both[1]);
      for (const p of both) {
        if (p === 1) state.wins++; else if (p === 0) state.losses++; else state.draws++;
      }
      state.counts = pentanomial(pairPoints);
      state.llr = sprtLlr(state.counts, elo0, elo1);
      state.games = 2 * pairPoints.length;
      if (state.llr >= bounds.upper) state.decision = 'H1';
      else if (state.llr <= bounds.lower) state.decision = 'H0';
      if (state.decision) stopped = true;
      if (onPair) onPair(pair, both, state);
    }
  }
  await Promise.all(Array.from({ length: Math.max(1, Math.min(conc, maxGames)) }, worker));
  return state;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const argv = process.argv.slice(2);
  const o = { aopt: [], bopt: [] };
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i].replace(/^--/, '');
    if (k === 'sprt') { o.sprt = [argv[++i], argv[++i]].map(Number); continue; }
    const v = argv[++i];
    if (k === 'aopt' || k === 'bopt') o[k].push(parseOption(v)); else o[k] = v;
  }
  const usage = 'usage: match.mjs --a CMD --b CMD [--games N] [--tc B+I | --nodes N] [--conc N] [--sprt ELO0 ELO1 [--alpha A] [--beta B]] ...';
  if (!o.a || !o.b) { console.error(usage); process.exit(2); }
  const alpha = +(o.alpha ?? 0.05), beta = +(o.beta ?? 0.05);
  if (o.sprt && !(o.sprt.every(Number.isFinite) && o.sprt[0] < o.sprt[1] && alpha > 0 && alpha < 0.5 && beta > 0 && beta < 0.5)) {
    console.error(`match.mjs: --sprt needs ELO0 < ELO1 (numbers) and alpha, beta between 0 and 0.5\n${usage}`);
    process.exit(2);
  }
  const [base, inc] = (o.tc || '10000+100').split('+').map(Number);
  const nodes = +(o.nodes || 0);
  const games = +(o.games || (o.sprt ? 20000 : 20));
  const seed = +(o.seed || 1);
  // Random openings: as many as the pairs, up to a thousand (then they come round again).
  const openings = loadOpenings(o.openings, Math.min(1000, Math.ceil(games / 2)), seed);
  const a = { command: o.a, options: o.aopt, label: 'A' }, b = { command: o.b, options: o.bopt, label: 'B' };
  const conc = +(o.conc || 2);
  const gameLine = (g, i) => console.log(`game ${i + 1}: A ${g.aWhite ? 'white' : 'black'} ${g.result} (${g.reason}, ${g.plies} plies)${g.fault ? ' FAULT ' + g.fault.what : ''}`);
  const scoreLine = r => {
    const e = eloOfScore(r.wins, r.draws, r.losses);
    console.log(`faults: ${JSON.stringify(r.faults)}`);
    console.log(`A vs B: +${r.wins} =${r.draws} -${r.losses} score ${(100 * e.score).toFixed(1)} % elo ${e.elo.toFixed(0)} [${e.low.toFixed(0)}, ${e.high.toFixed(0)}]`);
  };
  if (!o.sprt) {
    const result = await runMatch({ a, b, games, tc: { base, inc }, nodes, conc, openings, seed, onGame: gameLine });
    scoreLine(result);
    process.exit(result.faults.length ? 1 : 0);
  }
  const [elo0, elo1] = o.sprt;
  const result = await runSprt({
    a, b, elo0, elo1, alpha, beta, maxGames: games, tc: { base, inc }, nodes, conc, openings, seed, onGame: gameLine,
    onPair: (pair, both, r) => console.log(`pair ${pair + 1}: A ${both[0] + both[1]} of 2, LLR ${r.llr.toFixed(2)}`),
  });
  scoreLine(result);
  const { lower, upper } = result.bounds;
  const what = result.decision ? `${result.decision} accepted` : 'no decision';
  console.log(`${what}: LLR ${result.llr.toFixed(2)} (bounds ${lower.toFixed(2)}, ${upper.toFixed(2)}; elo0 ${elo0}, elo1 ${elo1}), ` +
              `${result.games} games, pairs [LL LD DD WD WW] ${result.counts.join(' ')}`);
  process.exit(result.faults.length ? 1 : result.decision ? 0 : 3);
}
