#!/usr/bin/env node
// The natural pace of a level as a GUI sees it: one game in which the engine at UCI_Elo plays
// with its pace on, as a GUI drives it (the clocks kept from the wall time between go and
// bestmove, sent with every go), against the same engine at the same level with its pace off
// (which answers at once), and the times of the paced side's moves.
//
//   node pace.mjs --engine CMD [--elo 1500] [--tc BASE_MS+INC_MS] [--moves 40] [--opening "e2e4 ..."]
//
// Prints a line per move of the paced side (move number, time taken, its clock before), then
// "times: min M median D max X mean A ms over N moves".
import { Chess } from 'chess.js';
import { Engine } from './engine.mjs';
import { parseCommand } from './args.mjs';

const { o } = parseCommand(['run', ...process.argv.slice(2)]);
if (!o.engine) { console.error('usage: pace.mjs --engine CMD [--elo N] [--tc B+I] [--moves N]'); process.exit(2); }
const elo = String(o.elo || 1500);
const [base, inc] = (o.tc || '180000+2000').split('+').map(Number);
const moves = +(o.moves || 40);
const level = [['UCI_LimitStrength', 'true'], ['UCI_Elo', elo]];
const paced = new Engine(o.engine, [...level, ['Natural Pace', 'true']], 'paced');
const quick = new Engine(o.engine, [...level, ['Natural Pace', 'false']], 'unpaced');
await Promise.all([paced.init(), quick.init()]);
for (const e of [paced, quick]) { e.send('ucinewgame'); await e.ready(); }

const chess = new Chess();
const played = (o.opening || '').split(/\s+/).filter(Boolean);
for (const m of played) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
const clock = { w: base, b: base };
const pacedColour = chess.turn();
const times = [];
while (!chess.isGameOver() && times.length < moves) {
  const side = chess.turn();
  const engine = side === pacedColour ? paced : quick;
  engine.send(`position startpos${played.length ? ' moves ' + played.join(' ') : ''}`);
  const before = clock[side];
  const started = Date.now();
  engine.send(`go wtime ${Math.round(clock.w)} btime ${Math.round(clock.b)} winc ${inc} binc ${inc}`);
  const line = await engine.wait(l => l.startsWith('bestmove'), before + 10000);
  const used = Date.now() - started;
  if (!line) { console.error(`no bestmove from the ${engine.label} side`); process.exit(1); }
  clock[side] += inc - used;
  const move = line.split(/\s+/)[1];
  chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  played.push(move);
  if (side === pacedColour) {
    times.push(used);
    console.log(`move ${times.length}: ${move} ${used} ms (clock ${Math.round(before)} ms)`);
  }
}
await Promise.all([paced.quit(), quick.quit()]);
const sorted = [...times].sort((a, b) => a - b);
const median = sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
const mean = times.reduce((a, b) => a + b, 0) / times.length;
console.log(`times: min ${sorted[0]} median ${Math.round(median)} max ${sorted[sorted.length - 1]} mean ${Math.round(mean)} ms over ${times.length} moves` +
            (chess.isGameOver() ? ' (the game ended)' : ''));
