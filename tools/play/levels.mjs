#!/usr/bin/env node
// Calibrates UCI_Elo on the scale of Stockfish's own UCI_LimitStrength levels.
//
//   node levels.mjs measure --engine CMD [--engine-name NAME] --settings 1350,1450,...|full
//        [--expect R1,R2,...] [--around -100,0,100] [--games N] [--tc B+I] [--conc N]
//        [--stockfish CMD] --out FILE
//     For each setting X, quenfel with UCI_LimitStrength and UCI_Elo X (or at full strength
//     for "full") plays N games against Stockfish at each level C + d for d in --around
//     (clamped to Stockfish's range), where C is the rating expected for that setting
//     (--expect, one per setting) or X itself; appends one JSON line per setting to FILE with the
//     results and the maximum-likelihood rating, and prints it.
//   node levels.mjs table --data FILE... [--engine-name NAME]
//     The measured table (markdown): for each program, clock, setting and level, all its
//     measurements pooled: the games, the results by opponent, the score against Stockfish at
//     the same number with its Elo difference and 95 % interval, and the rating by maximum
//     likelihood over every opponent (with its 95 % interval).
//   node levels.mjs fit --data FILE... [--top ELO] [--step 50] [--keep E1,E2,...]
//        [--source src/search/strength.h] [--write]
//     From measurements made with any tables (each row keeps the level its setting had), a
//     new table: the ratings of the levels measured (pooled by level, made monotone), a shape
//     through them (rating = a + b log2(nodes) - c noise, by least squares, plus each point's
//     residual interpolated between the points), and for every --step Elo from Stockfish's
//     lowest level up to --top (the rating of full strength; else the highest measured) the
//     lowest level whose rating reaches it. The settings in --keep keep the level the table in
//     the source gives them (those measured within bounds, whose games then still count).
//     Prints it, and with --write puts it into the source.
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runMatch, loadOpenings } from './match.mjs';
import { eloOfScore, mlRating } from './stats.mjs';
import { parseCommand } from './args.mjs';
import { LEVEL_MAX, STRENGTH_SOURCE, levelOf, readRows, readTable, strengthOfLevel } from './table.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { command, o } = parseCommand();

const SF_MIN = 1350, SF_MAX = 2850;
const source = o.source || STRENGTH_SOURCE;

if (command === 'measure') {
  if (!o.engine || !o.settings || !o.out) { console.error('usage: levels.mjs measure --engine CMD --settings LIST --out FILE'); process.exit(2); }
  const settings = o.settings.split(',');
  const around = (o.around || '-100,0,100').split(',').map(Number);
  const games = +(o.games || 40);
  const [base, inc] = (o.tc || '10000+100').split('+').map(Number);
  const stockfish = o.stockfish || '/usr/games/stockfish';
  const table = readTable(readFileSync(source, 'utf8'));
  const openings = loadOpenings(o.openings || join(here, 'openings.txt'));
  let seed = +(o.seed || 1);
  const expect = o.expect ? o.expect.split(',').map(Number) : [];
  for (const [index, setting] of settings.entries()) {
    const full = setting === 'full';
    const x = full ? 0 : +setting;
    const center = expect[index] || x || 2000;
    // Measured without the natural pace: a level's strength is its nodes, and the games go faster.
    const engineOptions = full ? [] : [['UCI_LimitStrength', 'true'], ['UCI_Elo', String(x)], ['Natural Pace', 'false']];
    const opponents = [...new Set(around.map(d => Math.min(SF_MAX, Math.max(SF_MIN, center + d))))];
    const results = [];
    for (const opp of opponents) {
      const r = await runMatch({
        a: { command: o.engine, options: engineOptions, label: 'quenfel' },
        b: { command: stockfish, options: [['UCI_LimitStrength', 'true'], ['UCI_Elo', String(opp)]], label: 'stockfish' },
        games, tc: { base, inc }, conc: +(o.conc || 2), openings, seed: seed++,
      });
      results.push({ opponent: opp, wins: r.wins, draws: r.draws, losses: r.losses, faults: r.faults.length });
      console.log(`  setting ${setting} vs stockfish ${opp}: +${r.wins} =${r.draws} -${r.losses}${r.faults.length ? ` faults ${JSON.stringify(r.faults)}` : ''}`);
    }
    const est = mlRating(results);
    const row = { engine: o['engine-name'] || o.engine, setting, level: full ? null : levelOf(table, x), tc: `${base}+${inc}`,
                  results, rating: Math.round(est.rating), error: Math.round(est.error), games: est.games };
    appendFileSync(o.out, JSON.stringify(row) + '\n');
    console.log(`setting ${setting}: rating ${row.rating} +- ${row.error} over ${row.games} games`);
  }
} else if (command === 'table') {
  // The measurements of one program at one setting, level and clock pooled: results by opponent.
  const pooled = new Map();
  for (const r of readRows(o.data).filter(r => !o['engine-name'] || r.engine === o['engine-name'])) {
    const key = `${r.engine} ${r.setting} ${r.level} ${r.tc}`;
    const p = pooled.get(key) || { engine: r.engine, setting: r.setting, level: r.level, tc: r.tc, byOpponent: new Map() };
    for (const x of r.results) {
      const t = p.byOpponent.get(x.opponent) || { opponent: x.opponent, wins: 0, draws: 0, losses: 0 };
      t.wins += x.wins; t.draws += x.draws; t.losses += x.losses;
      p.byOpponent.set(x.opponent, t);
    }
    pooled.set(key, p);
  }
  const rows = [...pooled.values()].sort((a, b) => a.engine.localeCompare(b.engine) || a.tc.localeCompare(b.tc) ||
                                                   (+a.setting || 1e9) - (+b.setting || 1e9));
  const clock = tc => tc.split('+').map(ms => +ms / 1000).join(' s + ') + ' s';
  console.log('| program | clock | UCI_Elo | level | games | results against Stockfish at UCI_Elo | score at the same UCI_Elo | Elo against it [95 % interval] | measured rating |');
  console.log('|---|---|---|---|---|---|---|---|---|');
  for (const r of rows) {
    const results = [...r.byOpponent.values()].sort((a, b) => a.opponent - b.opponent);
    const est = mlRating(results);
    const opp = results.map(x => `${x.opponent}: +${x.wins} =${x.draws} -${x.losses}`).join(', ');
    const same = r.byOpponent.get(+r.setting);
    let versus = '| | ';
    if (same) {
      const e = eloOfScore(same.wins, same.draws, same.losses);
      versus = `| ${(100 * e.score).toFixed(1)} % | ${e.elo >= 0 ? '+' : ''}${e.elo.toFixed(0)} [${e.low.toFixed(0)}, ${e.high.toFixed(0)}] `;
    }
    console.log(`| ${r.engine} | ${clock(r.tc)} | ${r.setting} | ${r.level ?? 'full'} | ${est.games} | ${opp} ${versus}| ${Math.round(est.rating)} ± ${Math.round(est.error)} |`);
  }
} else if (command === 'fit') {
  const text = readFileSync(source, 'utf8');
  const current = readTable(text);
  // The measurements of each level pooled, by opponent, and rated together.
  const byLevel = new Map();
  for (const r of readRows(o.data).filter(r => r.level !== null)) {
    const e = byLevel.get(r.level) || { level: r.level, results: [] };
    e.results.push(...r.results);
    byLevel.set(r.level, e);
  }
  let points = [...byLevel.values()].map(e => ({ level: e.level, ...mlRating(e.results) }))
    .filter(p => Number.isFinite(p.rating)).sort((a, b) => a.level - b.level);
  // Pool adjacent violators: the rating must not fall as the level rises.
  const blocks = [];
  for (const p of points) {
    blocks.push({ ...p });
    while (blocks.length > 1 && blocks[blocks.length - 2].rating >= blocks[blocks.length - 1].rating) {
      const b = blocks.pop(), a = blocks.pop();
      const games = a.games + b.games;
      blocks.push({ level: (a.level * a.games + b.level * b.games) / games, rating: (a.rating * a.games + b.rating * b.games) / games, games });
    }
  }
  points = blocks.map(b => ({ ...b, level: Math.round(b.level) }));
  // The shape between the points: rating = a + b log2(nodes) - c noise (the noise in
  // centipawns), by least squares weighted by the games, and through each point the residual,
  // interpolated linearly in the level between them (held beyond the ends).
  const features = level => { const s = strengthOfLevel(level); return [1, Math.log2(s.nodes), -s.noise]; };
  const normal = [[0, 0, 0], [0, 0, 0], [0, 0, 0]], rhs = [0, 0, 0];
  for (const p of points) {
    const f = features(p.level);
    for (let i = 0; i < 3; i++) {
      rhs[i] += p.games * f[i] * p.rating;
      for (let j = 0; j < 3; j++) normal[i][j] += p.games * f[i] * f[j];
    }
  }
  const shape = solve3(normal, rhs);
  const model = level => features(level).reduce((sum, f, i) => sum + f * shape[i], 0);
  const residual = level => {
    if (level <= points[0].level) return points[0].rating - model(points[0].level);
    for (let i = 1; i < points.length; i++)
      if (level <= points[i].level) {
        const a = points[i - 1], b = points[i];
        const ra = a.rating - model(a.level), rb = b.rating - model(b.level);
        return ra + (rb - ra) * (level - a.level) / (b.level - a.level);
      }
    const last = points[points.length - 1];
    return last.rating - model(last.level);
  };
  let best = -Infinity;
  const curve = [];  // the rating of each level, never falling
  for (let level = 0; level <= LEVEL_MAX; level++) curve.push(best = Math.max(best, model(level) + residual(level)));
  console.log('measured (level, rating, games): ' + points.map(p => `(${p.level}, ${Math.round(p.rating)}, ${p.games})`).join(' '));
  console.log(`shape: ${shape[0].toFixed(0)} + ${shape[1].toFixed(1)} per doubling of the nodes - ${shape[2].toFixed(2)} per centipawn of noise`);
  // The table: every --step Elo (50) from Stockfish's lowest level to the top (--top, else the
  // highest rating measured), the lowest level whose rating reaches it (the end of the scale
  // where none does); the settings in --keep keep the level the table in the source gives them.
  const step = +(o.step || 50);
  const highest = o.top ? +o.top : Math.floor(points[points.length - 1].rating / step) * step;
  const kept = new Map((o.keep ? o.keep.split(',').map(Number) : []).map(e => [e, levelOf(current, e)]));
  const levelAt = elo => {
    if (kept.has(elo)) return kept.get(elo);
    const level = curve.findIndex(r => r >= elo);
    return level < 0 ? LEVEL_MAX : level;
  };
  const table = [];
  for (let e = SF_MIN; e <= highest; e += step) table.push({ elo: e, level: levelAt(e) });
  if (table[table.length - 1].elo < highest) table.push({ elo: highest, level: levelAt(highest) });
  for (let i = 1; i < table.length; i++)
    if (table[i].level <= table[i - 1].level) console.log(`warning: ${table[i].elo} is no stronger than ${table[i - 1].elo}`);
  const lines = table.map(t => `    {${t.elo}, ${t.level}},`).join('\n');
  console.log(`ELO_TABLE (range ${table[0].elo}..${table[table.length - 1].elo}):\n${lines}`);
  if (o.write) {
    writeFileSync(source, text.replace(/(ELO_TABLE\[\] = \{)[\s\S]*?(\};)/, `$1\n${lines}\n$2`));
    console.log(`written to ${source}`);
  }
} else {
  console.error('usage: levels.mjs measure|table|fit ...');
  process.exit(2);
}

// The solution of a 3 x 3 system of linear equations (Gaussian elimination, largest pivot).
function solve3(m, v) {
  const a = m.map((row, i) => [...row, v[i]]);
  for (let c = 0; c < 3; c++) {
    let p = c;
    for (let r = c + 1; r < 3; r++) if (Math.abs(a[r][c]) > Math.abs(a[p][c])) p = r;
    [a[c], a[p]] = [a[p], a[c]];
    for (let r = c + 1; r < 3; r++) {
      const f = a[r][c] / a[c][c];
      for (let k = c; k < 4; k++) a[r][k] -= f * a[c][k];
    }
  }
  const x = [0, 0, 0];
  for (let r = 2; r >= 0; r--) x[r] = (a[r][3] - a[r].slice(r + 1, 3).reduce((s, y, k) => s + y * x[r + 1 + k], 0)) / a[r][r];
  return x;
}
