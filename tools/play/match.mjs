#!/usr/bin/env node
// A match between two UCI engines: each opening played twice with the colours reversed,
// chess.js as the arbiter, clocks from the wall time between go and bestmove.
//
//   node match.mjs --a CMD [--aopt Name=Value]... --b CMD [--bopt Name=Value]...
//                  [--games N] [--tc BASE_MS+INC_MS] [--conc N] [--openings FILE] [--seed N]
//
// Prints a line per game, then the faults and "A vs B: +W =D -L score elo [95 % interval]".
// Exit status 1 when any game had a fault (illegal move, forfeit, crash, no bestmove).
import { readFileSync } from 'node:fs';
import { parseOption } from './engine.mjs';
import { playGame, pool, randomOpenings } from './game.mjs';
import { eloOfScore } from './stats.mjs';

// Openings from a file (one line of coordinate moves each; # starts a comment), or random
// ones of 8 plies.
export function loadOpenings(file, count, seed) {
  if (!file) return randomOpenings(count, 8, seed);
  return readFileSync(file, 'utf8').split('\n').map(l => l.replace(/#.*/, '').trim()).filter(Boolean)
    .map(l => l.split(/\s+/));
}

// Plays games pairs of games (A white, then B white, from one opening) and returns the
// counts from A's side: { wins, draws, losses, faults: [...], games: [...] }.
export async function runMatch({ a, b, games, tc, conc, openings, seed = 1, onGame }) {
  let s = seed >>> 0 || 1;
  const pick = n => { s = (Math.imul(s, 1103515245) + 12345) >>> 0; return (s >>> 8) % n; };
  const jobs = [];
  const start = pick(openings.length);
  for (let i = 0; i < games; i++) {
    const opening = openings[(start + (i >> 1)) % openings.length];
    const aWhite = i % 2 === 0;
    jobs.push(async () => {
      const g = await playGame({ white: aWhite ? a : b, black: aWhite ? b : a, opening, tc });
      g.aWhite = aWhite;
      return g;
    });
  }
  const total = { wins: 0, draws: 0, losses: 0, faults: [], games: [] };
  await pool(jobs, conc, (g, i) => {
    const aPoints = g.result === '1/2-1/2' ? 0.5 : (g.result === '1-0') === g.aWhite ? 1 : 0;
    if (aPoints === 1) total.wins++; else if (aPoints === 0) total.losses++; else total.draws++;
    if (g.fault) total.faults.push({ game: i + 1, side: g.fault.side < 0 ? 'setup' : (g.fault.side === 0) === g.aWhite ? 'A' : 'B', what: g.fault.what });
    total.games.push(g);
    if (onGame) onGame(g, i, total);
  });
  return total;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const argv = process.argv.slice(2);
  const o = { aopt: [], bopt: [] };
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i].replace(/^--/, '');
    const v = argv[++i];
    if (k === 'aopt' || k === 'bopt') o[k].push(parseOption(v)); else o[k] = v;
  }
  if (!o.a || !o.b) { console.error('usage: match.mjs --a CMD --b CMD [--games N] [--tc B+I] [--conc N] ...'); process.exit(2); }
  const [base, inc] = (o.tc || '10000+100').split('+').map(Number);
  const games = +(o.games || 20);
  const openings = loadOpenings(o.openings, Math.ceil(games / 2), +(o.seed || 1));
  const result = await runMatch({
    a: { command: o.a, options: o.aopt, label: 'A' }, b: { command: o.b, options: o.bopt, label: 'B' },
    games, tc: { base, inc }, conc: +(o.conc || 2), openings, seed: +(o.seed || 1),
    onGame: (g, i) => console.log(`game ${i + 1}: A ${g.aWhite ? 'white' : 'black'} ${g.result} (${g.reason}, ${g.plies} plies)${g.fault ? ' FAULT ' + g.fault.what : ''}`),
  });
  const e = eloOfScore(result.wins, result.draws, result.losses);
  console.log(`faults: ${JSON.stringify(result.faults)}`);
  console.log(`A vs B: +${result.wins} =${result.draws} -${result.losses} score ${(100 * e.score).toFixed(1)} % elo ${e.elo.toFixed(0)} [${e.low.toFixed(0)}, ${e.high.toFixed(0)}]`);
  process.exit(result.faults.length ? 1 : 0);
}
