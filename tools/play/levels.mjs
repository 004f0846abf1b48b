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
//     The measured table (markdown): for each program and setting, all its measurements pooled,
//     the rating with its 95 % interval, the games and the results by opponent.
//   node levels.mjs fit --data FILE... [--top ELO] [--source src/search/strength.h] [--write]
//     From measurements made with the table now in the source (each setting's level is read
//     from it), a new table: for each 100 Elo of the measured range the level whose measured
//     rating is that Elo (ratings made monotone, then interpolated), up to --top (the rating of
//     full strength; else the highest measured). Prints it, and with
//     --write puts it into the source.
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runMatch, loadOpenings } from './match.mjs';
import { mlRating } from './stats.mjs';
import { parseCommand } from './args.mjs';
import { STRENGTH_SOURCE, levelOf, readRows, readTable } from './table.mjs';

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
  // The measurements of one program at one setting (and level) pooled: results by opponent.
  const pooled = new Map();
  for (const r of readRows(o.data).filter(r => !o['engine-name'] || r.engine === o['engine-name'])) {
    const key = `${r.engine} ${r.setting} ${r.level}`;
    const p = pooled.get(key) || { engine: r.engine, setting: r.setting, byOpponent: new Map() };
    for (const x of r.results) {
      const t = p.byOpponent.get(x.opponent) || { opponent: x.opponent, wins: 0, draws: 0, losses: 0 };
      t.wins += x.wins; t.draws += x.draws; t.losses += x.losses;
      p.byOpponent.set(x.opponent, t);
    }
    pooled.set(key, p);
  }
  const rows = [...pooled.values()].sort((a, b) => a.engine.localeCompare(b.engine) || (+a.setting || 1e9) - (+b.setting || 1e9));
  console.log('| program | UCI_Elo | measured rating | 95 % interval | games | results against Stockfish at UCI_Elo |');
  console.log('|---|---|---|---|---|---|');
  for (const r of rows) {
    const results = [...r.byOpponent.values()].sort((a, b) => a.opponent - b.opponent);
    const est = mlRating(results);
    const opp = results.map(x => `${x.opponent}: +${x.wins} =${x.draws} -${x.losses}`).join(', ');
    console.log(`| ${r.engine} | ${r.setting} | ${Math.round(est.rating)} | ± ${Math.round(est.error)} | ${est.games} | ${opp} |`);
  }
} else if (command === 'fit') {
  const text = readFileSync(source, 'utf8');
  const rows = readRows(o.data).filter(r => r.level !== null && Number.isFinite(r.rating));
  // Pool the measurements of each level, weighted by their games.
  const byLevel = new Map();
  for (const r of rows) {
    const e = byLevel.get(r.level) || { level: r.level, sum: 0, games: 0 };
    e.sum += r.rating * r.games;
    e.games += r.games;
    byLevel.set(r.level, e);
  }
  let points = [...byLevel.values()].map(e => ({ level: e.level, rating: e.sum / e.games, games: e.games }))
    .sort((a, b) => a.level - b.level);
  // Pool adjacent violators: the rating must not fall as the level rises.
  const blocks = [];
  for (const p of points) {
    blocks.push({ ...p, members: [p] });
    while (blocks.length > 1 && blocks[blocks.length - 2].rating >= blocks[blocks.length - 1].rating) {
      const b = blocks.pop(), a = blocks.pop();
      const games = a.games + b.games;
      blocks.push({ level: (a.level * a.games + b.level * b.games) / games, rating: (a.rating * a.games + b.rating * b.games) / games,
                    games, members: [...a.members, ...b.members] });
    }
  }
  points = blocks.map(b => ({ level: Math.round(b.level), rating: b.rating }));
  console.log('measured (level, rating): ' + points.map(p => `(${p.level}, ${Math.round(p.rating)})`).join(' '));
  const lowest = Math.max(SF_MIN, Math.ceil(points[0].rating / 100) * 100);
  // The top of the range: the rating full strength measures at (--top), else the highest measured.
  const highest = o.top ? +o.top : Math.floor(points[points.length - 1].rating / 100) * 100;
  const levelAt = elo => {
    if (elo <= points[0].rating) return points[0].level;
    for (let i = 1; i < points.length; i++)
      if (elo <= points[i].rating) {
        const a = points[i - 1], b = points[i];
        return Math.round(a.level + (b.level - a.level) * (elo - a.rating) / (b.rating - a.rating));
      }
    return points[points.length - 1].level;
  };
  const table = [];
  if (lowest > SF_MIN) table.push({ elo: SF_MIN, level: points[0].level });
  for (let e = lowest; e <= highest; e += 100) table.push({ elo: e, level: levelAt(e) });
  if (table[table.length - 1].elo < highest) table.push({ elo: highest, level: levelAt(highest) });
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
