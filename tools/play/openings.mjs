#!/usr/bin/env node
// Makes openings.txt: random 8-ply openings that the engine scores as balanced.
//   node openings.mjs --engine CMD [--count N] [--depth D] [--limit CP] [--seed N] > openings.txt
import { Engine, parseScore } from './engine.mjs';
import { randomOpenings } from './game.mjs';

const argv = process.argv.slice(2);
const o = {};
for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
const count = +(o.count || 150), depth = +(o.depth || 10), limit = +(o.limit || 60);
const engine = new Engine(o.engine);
await engine.init();
const candidates = randomOpenings(count * 20, 8, +(o.seed || 1));
const kept = [];
for (const line of candidates) {
  if (kept.length >= count) break;
  engine.lastInfo = null;
  engine.send(`position startpos moves ${line.join(' ')}`);
  engine.send(`go depth ${depth}`);
  await engine.wait(l => l.startsWith('bestmove'), 60000);
  const score = parseScore(engine.lastInfo);
  if (score && score.cp !== undefined && Math.abs(score.cp) <= limit) kept.push(line.join(' '));
}
await engine.quit();
console.log(`# ${kept.length} random 8-ply openings that ${o.engine.split('/').pop()} scores within ${limit} cp at depth ${depth} (node openings.mjs)`);
for (const l of kept) console.log(l);
