#!/usr/bin/env node
// The win/draw/loss model of UCI_ShowWDL: fitted to the engine's own games.
//
//   node wdl.mjs play --engine CMD [--games N] [--tc B+I | --nodes N] [--conc N] [--seed N] --out FILE
//       self-play games from random openings (a clock, or a node count per move); appends one line per game to FILE (JSON: the
//       result and, for every move, the mover's reported score and the material on the board)
//   node wdl.mjs fit --data FILE... [--holdout K | --test FILE] [--summary OUT] [--write]
//       fits the model to every game but each K-th (default 5; with --test, to every game of
//       --data, and the games of --test are held out), prints its parameters (with
//       --write puts them into src/shell/wdl.h) and the
//       calibration on the held-out games (predicted against observed win and loss rates, in
//       bins of predicted probability); --summary writes the binned counts of all games (score
//       in steps of 20 cp, material) that the fit can also be made from (fit --binned FILE)
//   node wdl.mjs table [--source FILE]
//       the model in the source (src/shell/wdl.h) as the table of docs/uci.md: win/draw/loss per mille
//       at a few scores and material counts, as the engine reports them
//
// The model: with s the reported score in centipawns from the side to move's point of view
// and m the material on the board (pawn 1, knight and bishop 3, rook 5, queen 9, both sides),
//   P(win) = (1 - e) / (1 + exp((a - s) / b)),  P(loss) = (1 - e) / (1 + exp((a + s) / b)),
//   P(draw) = 1 - P(win) - P(loss),
// where a, b and e are parameters at each of the material counts KNOTS, interpolated
// linearly between them (and held at the ends).
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { playGame, pool, randomOpenings } from './game.mjs';
import { parseCommand } from './args.mjs';

const { command, o } = parseCommand();

const SCORE_LIMIT = 1500;  // scores beyond this are certain enough to leave out of the fit

// The material points the parameters are given at; between two they are interpolated.
export const KNOTS = [12, 20, 28, 36, 44, 52, 60, 68, 76];

// p: for each knot its a, b and e (the share of draws whatever the score: fortresses, the
// fifty-move rule), knot after knot.
export function model(p, s, m) {
  const x = Math.min(Math.max(m, KNOTS[0]), KNOTS[KNOTS.length - 1]);
  let k = 0;
  while (k < KNOTS.length - 2 && x > KNOTS[k + 1]) k++;
  const t = (x - KNOTS[k]) / (KNOTS[k + 1] - KNOTS[k]);
  const at = j => p[3 * k + j] + t * (p[3 * (k + 1) + j] - p[3 * k + j]);
  const a = at(0), b = Math.max(1, at(1)), e = Math.min(0.5, Math.max(0, at(2)));
  const w = (1 - e) / (1 + Math.exp((a - s) / b));
  const l = (1 - e) / (1 + Math.exp((a + s) / b));
  return { w, l, d: Math.max(0, 1 - w - l) };
}

// Cells of (score step, material) with counts of wins, draws and losses for the side to move.
function binGames(games) {
  const cells = new Map();
  for (const g of games) {
    for (const r of g.records) {
      if (r.cp === undefined || Math.abs(r.cp) > SCORE_LIMIT) continue;
      const s = Math.round(r.cp / 20) * 20;
      const key = `${s} ${r.m}`;
      let c = cells.get(key);
      if (!c) cells.set(key, c = { s, m: r.m, w: 0, d: 0, l: 0 });
      const outcome = g.result === 0.5 ? 'd' : (g.result === 1) === (r.mover === 0) ? 'w' : 'l';
      c[outcome]++;
    }
  }
  return [...cells.values()];
}

function logLikelihood(p, cells) {
  let ll = 0;
  for (const c of cells) {
    const q = model(p, c.s, c.m);
    if (q.w + q.l > 1) return -Infinity;  // a draw rate below zero: no model
    ll += c.w * Math.log(Math.max(q.w, 1e-12)) + c.d * Math.log(Math.max(q.d, 1e-12)) + c.l * Math.log(Math.max(q.l, 1e-12));
  }
  return ll;
}

// Maximum likelihood by coordinate-wise search with shrinking steps (six parameters, a
// smooth surface: slow but sure).
function fit(cells) {
  let p = KNOTS.flatMap(() => [150, 80, 0.02]);
  let best = logLikelihood(p, cells);
  let step = KNOTS.flatMap(() => [50, 30, 0.02]);
  for (let round = 0; round < 2000; round++) {
    let improved = false;
    for (let i = 0; i < p.length; i++) {
      for (const dir of [1, -1]) {
        const q = p.slice();
        q[i] += dir * step[i];
        const v = logLikelihood(q, cells);
        if (v > best) { best = v; p = q; improved = true; break; }
      }
    }
    if (!improved) step = step.map(x => x / 2);
    if (Math.max(...step.filter((_, i) => i % 3 !== 2)) < 0.05) break;
  }
  return { p, ll: best };
}

function readGames(files) {
  const games = [];
  for (const f of files)
    for (const line of readFileSync(f, 'utf8').split('\n')) if (line.trim()) games.push(JSON.parse(line));
  return games;
}

// Predicted against observed, in bins of 5 % of predicted probability, for wins and losses.
function calibration(p, games) {
  const bins = { w: [], l: [] };
  for (const kind of ['w', 'l']) for (let i = 0; i < 20; i++) bins[kind].push({ n: 0, predicted: 0, observed: 0 });
  for (const g of games) {
    for (const r of g.records) {
      if (r.cp === undefined && r.mate === undefined) continue;
      const q = r.mate !== undefined ? (r.mate > 0 ? { w: 1, l: 0 } : { w: 0, l: 1 }) : model(p, r.cp, r.m);
      const outcome = g.result === 0.5 ? 'd' : (g.result === 1) === (r.mover === 0) ? 'w' : 'l';
      for (const kind of ['w', 'l']) {
        const b = bins[kind][Math.min(19, Math.floor(q[kind] * 20))];
        b.n++;
        b.predicted += q[kind];
        b.observed += outcome === kind ? 1 : 0;
      }
    }
  }
  return bins;
}

if (command === 'play') {
  if (!o.engine || !o.out) { console.error('usage: wdl.mjs play --engine CMD --out FILE [--games N] ...'); process.exit(2); }
  const games = +(o.games || 100);
  const [base, inc] = (o.tc || '2000+20').split('+').map(Number);
  const openings = randomOpenings(games, 8, +(o.seed || 1));
  const engine = { command: o.engine, options: [], label: 'engine' };
  let done = 0;
  const nodes = +(o.nodes || 0);  // a node count per move instead of the clock
  const jobs = openings.map(opening => () => playGame({ white: engine, black: engine, opening, tc: { base, inc }, nodes, record: true }));
  await pool(jobs, +(o.conc || 2), g => {
    done++;
    if (g.fault) { console.log(`game ${done}: fault ${g.fault.what}, left out`); return; }
    const result = g.result === '1-0' ? 1 : g.result === '0-1' ? 0 : 0.5;
    const records = g.records.map(r => ({ mover: r.mover, m: r.material, ...(r.score ? (r.score.cp !== undefined ? { cp: r.score.cp } : { mate: r.score.mate }) : {}) }));
    appendFileSync(o.out, JSON.stringify({ result, reason: g.reason, records }) + '\n');
    if (done % 50 === 0) console.log(`${done} games`);
  });
} else if (command === 'fit') {
  const holdout = +(o.holdout || 5);
  let cells, test = [];
  if (o.binned) {
    cells = JSON.parse(readFileSync(o.binned, 'utf8')).cells.map(([s, m, w, d, l]) => ({ s, m, w, d, l }));
  } else {
    const games = readGames(o.data);
    // Held out: the games of --test if given (all of --data fit), else every K-th game.
    const train = o.test ? games : games.filter((_, i) => i % holdout !== holdout - 1);
    test = o.test ? readGames([o.test]) : games.filter((_, i) => i % holdout === holdout - 1);
    cells = binGames(train);
    console.log(`games ${games.length}: ${train.length} to fit, ${test.length} held out`);
    if (o.summary) {
      const all = binGames(games);
      writeFileSync(o.summary, JSON.stringify({
        note: 'wins, draws, losses of the side to move by reported score (20 cp steps) and material; node wdl.mjs fit --binned FILE',
        games: games.length, cells: all.map(c => [c.s, c.m, c.w, c.d, c.l]),
      }) + '\n');
    }
  }
  const { p, ll } = fit(cells);
  console.log(`log-likelihood ${ll.toFixed(1)}; parameters by material (a, b, e):`);
  // As the model uses them: b at least 1, e within 0..0.5.
  const lines = KNOTS.map((m, k) => `    {${m}, ${p[3 * k].toFixed(1)}, ${Math.max(1, p[3 * k + 1]).toFixed(1)}, ${Math.min(0.5, Math.max(0, p[3 * k + 2])).toFixed(4)}},`);
  console.log(lines.join('\n'));
  if (o.write) {
    const source = o.source || join(dirname(fileURLToPath(import.meta.url)), '../../src/shell/wdl.h');
    const text = readFileSync(source, 'utf8');
    if (!/WDL_KNOTS\[\] = \{/.test(text)) throw new Error(`no WDL_KNOTS in ${source}`);
    writeFileSync(source, text.replace(/(WDL_KNOTS\[\] = \{)[\s\S]*?(\n\};)/, `$1\n${lines.join('\n')}$2`));
    console.log(`written to ${source}`);
  }
  for (const m of [78, 60, 40, 20]) {
    const row = [0, 50, 100, 200, 300].map(s => { const q = model(p, s, m); return `${s}cp ${Math.round(1000 * q.w)}/${Math.round(1000 * q.d)}/${Math.round(1000 * q.l)}`; });
    console.log(`material ${m}: ${row.join('  ')}`);
  }
  if (test.length) {
    const bins = calibration(p, test);
    for (const kind of ['w', 'l']) {
      console.log(`held-out calibration, ${kind === 'w' ? 'win' : 'loss'}: bin, positions, predicted %, observed %`);
      bins[kind].forEach((b, i) => {
        if (b.n) console.log(`  ${(5 * i).toString().padStart(3)}-${5 * i + 5}%  ${b.n.toString().padStart(7)}  ${(100 * b.predicted / b.n).toFixed(1).padStart(5)}  ${(100 * b.observed / b.n).toFixed(1).padStart(5)}`);
      });
    }
  }
} else if (command === 'table') {
  const source = o.source || join(dirname(fileURLToPath(import.meta.url)), '../../src/shell/wdl.h');
  const body = /WDL_KNOTS\[\] = \{([\s\S]*?)\n\};/.exec(readFileSync(source, 'utf8'));
  if (!body) throw new Error(`no WDL_KNOTS in ${source}`);
  const knots = [...body[1].matchAll(/\{(\d+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\}/g)].map(m => m.slice(1).map(Number));
  // As src/shell/wdl.h computes it: rounded to whole per mille, the draws what is left.
  const wdl = (cp, material) => {
    const m = Math.min(Math.max(material, knots[0][0]), knots[knots.length - 1][0]);
    let k = 0;
    while (k < knots.length - 2 && m > knots[k + 1][0]) k++;
    const t = (m - knots[k][0]) / (knots[k + 1][0] - knots[k][0]);
    const at = j => knots[k][j] + t * (knots[k + 1][j] - knots[k][j]);
    const a = at(1), b = Math.max(1, at(2)), e = Math.min(0.5, Math.max(0, at(3)));
    const w = Math.round(1000 * (1 - e) / (1 + Math.exp((a - cp) / b)));
    const l = Math.round(1000 * (1 - e) / (1 + Math.exp((a + cp) / b)));
    const d = 1000 - w - l;
    if (d < 0) return w >= l ? [1000 - l, 0, l] : [w, 0, 1000 - w];
    return [w, d, l];
  };
  const scores = [0, 50, 100, 150, 200, 300, 500];
  const materials = [[78, 'all (78, the start)'], [60, '60'], [44, '44'], [28, '28'], [12, '12']];
  console.log(`| material | ${scores.map(s => `${s} cp`).join(' | ')} |`);
  console.log(`|---|${scores.map(() => '---').join('|')}|`);
  for (const [m, name] of materials) console.log(`| ${name} | ${scores.map(s => wdl(s, m).join(' / ')).join(' | ')} |`);
} else {
  console.error('usage: wdl.mjs play|fit|table ...');
  process.exit(2);
}
