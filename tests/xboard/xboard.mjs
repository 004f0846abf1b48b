#!/usr/bin/env node
// Drives a UCI engine through PolyGlot, the adapter that lets xboard users run UCI engines,
// exactly as xboard would, and checks what comes back with chess.js as the rules arbiter.
//
//   node xboard.mjs --engine PATH [--polyglot PATH] [--seed N] [--keep]
//
// Two PolyGlot sessions are played. The first (Threads 1) runs the protocol handshake
// (protover 2, features, ping/pong), a game with the engine as White on a clock with a
// take-back (remove), a game with the engine as Black at st 1 with pondering ("hard", and
// our replies often follow the engine's hint so that both ponderhit and a ponder miss are
// seen), a promotion race and two mates in one set up with setboard in force mode, and "?"
// (move now) during a long search. The second (Threads 2, and MultiPV 2 when the engine
// offers it) plays one game on a fast clock in which the engine switches sides mid-game.
//
// Faults: an illegal or missing engine move, a move slower than its clock or st limit, an
// illegal hint (ponder move), a missed mate in one or a wrong result claim, any error or
// other unexpected line from PolyGlot, PolyGlot or the engine dying or not ending on quit,
// a non-zero exit status of the engine, and any byte the engine writes to standard error.
// Exit status 0 when no fault was seen.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(new URL('../games/package.json', import.meta.url));
const { Chess } = require('chess.js');

const argv = process.argv.slice(2);
const opt = {};
for (let i = 0; i < argv.length; i++) {
  const k = argv[i].replace(/^--/, '');
  if (k === 'keep') { opt.keep = true; continue; }
  opt[k] = argv[++i];
}
if (!opt.engine) { console.error('usage: xboard.mjs --engine PATH [--polyglot PATH] [--seed N] [--keep]'); process.exit(2); }
const engine = path.resolve(opt.engine);
const polyglot = opt.polyglot || '/usr/games/polyglot';
const engineName = path.basename(engine);
let seed = +(opt.seed || 1);
function rand() { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed; }

const faults = [];
const fault = what => { faults.push(what); console.log(`FAULT: ${what}`); };

// One PolyGlot process with its engine, in a temporary directory of its own.
class Adapter {
  constructor(label, engineOptions) {
    this.label = label;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), `xboard-${engineName}-`));
    // PolyGlot hands the engine its own output pipe as standard error, so whatever the engine
    // writes there would be read as protocol text. The wrapper keeps it apart in a file and
    // records the engine's exit status.
    const wrapper = path.join(this.dir, 'engine.sh');
    fs.writeFileSync(wrapper, `#!/bin/sh\n"${engine}" 2>"${this.dir}/engine.stderr"\necho $? >"${this.dir}/engine.status"\n`);
    fs.chmodSync(wrapper, 0o755);
    const ini = ['[PolyGlot]', `EngineCommand = ${wrapper}`, `EngineDir = ${this.dir}`, `EngineName = ${engineName}`,
      'Log = false', 'Book = false', 'Resign = false', '[Engine]', ...engineOptions.map(([k, v]) => `${k} = ${v}`)];
    fs.writeFileSync(path.join(this.dir, 'polyglot.ini'), ini.join('\n') + '\n');
    this.proc = spawn(polyglot, ['polyglot.ini'], { cwd: this.dir, stdio: ['pipe', 'pipe', 'pipe'], detached: true });
    this.transcript = [];
    this.buf = '';
    this.waiters = [];
    this.stderr = '';
    this.dead = false;
    this.results = [];
    this.proc.stdout.on('data', d => {
      this.buf += d.toString();
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, i).replace(/\r$/, '');
        this.buf = this.buf.slice(i + 1);
        this.receive(line);
      }
    });
    this.proc.stderr.on('data', d => { this.stderr += d.toString(); });
    this.proc.on('exit', (code, signal) => {
      this.dead = true;
      this.exit = signal || code;
      this.transcript.push(`-- polyglot exited (${this.exit})`);
      this.waiters.forEach(w => w(null));
      this.waiters = [];
    });
    this.proc.stdin.on('error', () => {});
  }
  receive(line) {
    this.transcript.push(`< ${line}`);
    if (line.startsWith('feature ')) {
      // The handshake; checked by the session.
    } else if (/^(tellusererror|Error|Illegal move)|^resign$|polyglot: resign|illegal engine move/i.test(line)) {
      fault(`${this.label}: polyglot reported: ${line}`);
    } else if (/^(1-0|0-1|1\/2-1\/2) \{/.test(line)) {
      this.results.push(line);
    } else if (!/^(pong \d+$|move \S+$|Hint: \S+$|PolyGlot \d)/.test(line) && !/^\d+ [-+]?\d+ \d+ \d+( |$)/.test(line)) {
      fault(`${this.label}: unexpected line from polyglot: ${line}`);
    }
    this.waiters = this.waiters.filter(w => !w(line));
  }
  send(s) {
    if (s === 'new') this.results = [];
    this.transcript.push(`> ${s}`);
    if (!this.dead) this.proc.stdin.write(s + '\n');
  }
  // Resolves with the first line matching pred, or null on timeout or exit.
  wait(pred, ms) {
    return new Promise(resolve => {
      if (this.dead) { resolve(null); return; }
      const timer = setTimeout(() => { this.waiters = this.waiters.filter(w => w !== f); resolve(null); }, ms);
      const f = line => {
        if (line === null) { clearTimeout(timer); resolve(null); return true; }
        if (pred(line)) { clearTimeout(timer); resolve(line); return true; }
        return false;
      };
      this.waiters.push(f);
    });
  }
  async ping(n) {
    this.send(`ping ${n}`);
    if (!await this.wait(l => l === `pong ${n}`, 5000)) throw new Error(`no pong ${n}`);
  }
  // Waits for the engine's move and checks it against the position; returns the move text.
  async engineMove(chess, limitMs, what) {
    const started = Date.now();
    const line = await this.wait(l => l.startsWith('move '), limitMs + 3000);
    const used = Date.now() - started;
    if (!line) throw new Error(this.dead ? `polyglot exited (${this.exit}) while the engine was thinking (${what})`
      : `no move within ${limitMs + 3000} ms (${what})`);
    const mv = line.slice(5);
    if (!applyUci(chess, mv)) throw new Error(`illegal engine move ${mv} in ${chess.fen()} (${what})`);
    if (used > limitMs) throw new Error(`move ${mv} took ${used} ms, limit ${limitMs} ms (${what})`);
    return { mv, used };
  }
  async quit() {
    this.send('quit');
    const exited = this.dead || await new Promise(resolve => {
      const t = setTimeout(() => resolve(false), 5000);
      this.proc.on('exit', () => { clearTimeout(t); resolve(true); });
    });
    if (!exited) { fault(`${this.label}: polyglot did not exit within 5 s of quit`); this.kill(); }
    // The wrapper writes the status once the engine has gone; give it a moment.
    const status = path.join(this.dir, 'engine.status');
    for (let i = 0; i < 50 && !fs.existsSync(status); i++) await new Promise(r => setTimeout(r, 100));
    const code = fs.existsSync(status) ? fs.readFileSync(status, 'utf8').trim() : null;
    if (code === null) fault(`${this.label}: the engine did not exit after quit`);
    else if (code !== '0') fault(`${this.label}: the engine exited with status ${code}`);
    const errFile = path.join(this.dir, 'engine.stderr');
    const err = fs.existsSync(errFile) ? fs.readFileSync(errFile, 'utf8') : '';
    if (err) fault(`${this.label}: the engine wrote to stderr: ${err.slice(0, 300)}`);
    if (this.stderr) fault(`${this.label}: polyglot wrote to stderr: ${this.stderr.slice(0, 300)}`);
  }
  kill() {
    try { process.kill(-this.proc.pid, 'SIGKILL'); } catch { /* already gone */ }
  }
  cleanup() {
    if (!opt.keep) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

function applyUci(chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) return null;
  try {
    return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch {
    return null;
  }
}
// st 1 becomes "go movetime 980"; the move may come a little later on a loaded machine.
const ST_LIMIT = 1600;
const toUci = m => m.from + m.to + (m.promotion || '');
const cs = ms => Math.max(1, Math.round(ms / 10));

// Our side's move: a legal move picked by the seed, captures and checks preferred half of the time.
function ourMove(chess) {
  const moves = chess.moves({ verbose: true });
  const sharp = moves.filter(m => m.captured || /[+#]/.test(m.san));
  const pool = sharp.length && rand() % 2 ? sharp : moves;
  return pool[rand() % pool.length];
}

// The result line PolyGlot must print once chess.js sees the game over, if it is one it claims.
function expectedResult(chess) {
  if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1 {Black mates}' : '1-0 {White mates}';
  if (chess.isStalemate()) return '1/2-1/2 {Stalemate}';
  return null;
}
async function checkResult(pg, chess, what) {
  const want = expectedResult(chess);
  if (!want) {
    if (pg.results.length && !chess.isGameOver()) throw new Error(`result ${pg.results[0]} claimed in ${chess.fen()} (${what})`);
    return;
  }
  const got = pg.results.length ? pg.results[pg.results.length - 1] : await pg.wait(l => /^(1-0|0-1|1\/2-1\/2) \{/.test(l), 3000);
  if (got !== want) throw new Error(`result ${got} where ${want} was due (${what})`);
}

// A clock game: the engine plays `engineSide` ('w' or 'b') for `count` of its moves.
// Our side plays instantly; both clocks are sent before every engine turn as xboard does.
async function clockGame(pg, chess, clocks, engineSide, count, what, hooks = {}) {
  for (let n = 0; n < count && !chess.isGameOver(); n++) {
    if (chess.turn() !== engineSide) {
      const m = ourMove(chess);
      chess.move(m.san);
      pg.send(`time ${cs(clocks.engine)}`);
      pg.send(`otim ${cs(clocks.ours)}`);
      pg.send(`usermove ${toUci(m)}`);
    } else {
      pg.send(`time ${cs(clocks.engine)}`);
      pg.send(`otim ${cs(clocks.ours)}`);
      pg.send('go');
    }
    if (chess.isGameOver()) break;
    const { used } = await pg.engineMove(chess, clocks.engine, `${what}, engine move ${n + 1}`);
    clocks.engine += clocks.inc - used;
    if (hooks.after) await hooks.after(n);
  }
  await checkResult(pg, chess, what);
}

async function sessionOne() {
  const pg = new Adapter('session 1', [['Hash', 16], ['Threads', 1]]);
  try {
    pg.send('xboard');
    pg.send('protover 2');
    const features = [];
    const done = await pg.wait(l => { if (l.startsWith('feature ')) features.push(l); return l === 'feature done=1'; }, 10000);
    if (!done) throw new Error('no "feature done=1" after protover 2');
    for (const f of ['usermove=1', 'ping=1', 'setboard=1', `myname="${engineName}"`]) {
      if (!features.some(l => l.includes(f))) throw new Error(`feature ${f} not offered`);
    }
    for (const f of ['usermove', 'ping', 'setboard', 'done']) pg.send(`accepted ${f}`);
    await pg.ping(1);

    // Engine as White on 40 moves in 20 s; after its fourth move we take back a move pair.
    let chess = new Chess();
    pg.send('new'); pg.send('post'); pg.send('level 40 0:20 0');
    await clockGame(pg, chess, { engine: 20000, ours: 20000, inc: 0 }, 'w', 8, 'engine White, level 40 0:20 0', {
      after: async n => {
        if (n === 2) await pg.ping(2);
        if (n === 3 && !chess.isGameOver()) {
          // The engine just moved; retract our last move and its reply, then play on.
          pg.send('remove');
          chess.undo(); chess.undo();
          await pg.ping(3);
        }
      },
    });

    // Engine as Black at st 1, pondering; about two thirds of our replies are the engine's hint.
    chess = new Chess();
    pg.send('new'); pg.send('hard'); pg.send('st 1');
    let hits = 0;
    for (let n = 0; n < 8 && !chess.isGameOver(); n++) {
      let m = null;
      if (n > 0 && rand() % 3) {
        // No hint means the engine named no ponder move, which it may do.
        pg.send('hint');
        const hint = await pg.wait(l => l.startsWith('Hint: '), 1000);
        if (hint) {
          const probe = new Chess(chess.fen());
          try { m = probe.move(hint.slice(6)); } catch { throw new Error(`illegal hint "${hint}" in ${chess.fen()}`); }
          hits++;
        }
      }
      m = m || ourMove(chess);
      chess.move(m.san);
      pg.send(`usermove ${toUci(m)}`);
      if (chess.isGameOver()) break;
      await pg.engineMove(chess, ST_LIMIT, `engine Black, st 1, hard, move ${n + 1}`);
    }
    await checkResult(pg, chess, 'engine Black, st 1');
    pg.send('easy');
    if (!hits) fault('session 1: the ponder game never followed a hint');

    // Promotion race from a setup position: whatever the engine plays must be legal.
    chess = new Chess('8/4P1k1/8/8/8/8/1p6/4K3 w - - 0 1');
    pg.send('new'); pg.send('force'); pg.send(`setboard ${chess.fen()}`); pg.send('st 1'); pg.send('go');
    await pg.engineMove(chess, ST_LIMIT, 'promotion race, engine White');
    for (let n = 0; n < 3 && !chess.isGameOver(); n++) {
      const m = ourMove(chess);
      chess.move(m.san);
      pg.send(`usermove ${toUci(m)}`);
      if (chess.isGameOver()) break;
      await pg.engineMove(chess, ST_LIMIT, `promotion race, engine move ${n + 2}`);
    }
    await checkResult(pg, chess, 'promotion race');

    // Mates in one for either colour: the engine must find them, PolyGlot must claim them.
    for (const [fen, mate] of [['6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1', 'a1a8'],
      ['r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1', 'a8a1'],
      ['7k/8/5K2/8/8/8/8/6Q1 w - - 0 1', 'g1g7'], ['k7/2P5/1K6/8/8/8/8/8 w - - 0 1', null]]) {
      chess = new Chess(fen);
      pg.results = [];
      pg.send('new'); pg.send('force'); pg.send(`setboard ${fen}`); pg.send('st 1'); pg.send('go');
      const { mv } = await pg.engineMove(chess, ST_LIMIT, `mate in one in ${fen}`);
      if (!chess.isCheckmate()) throw new Error(`missed the mate in one in ${fen}: played ${mv}`);
      if (mate && mv !== mate) throw new Error(`mate in one in ${fen}: played ${mv}, expected ${mate}`);
      await checkResult(pg, chess, `mate in one in ${fen}`);
    }

    // Move now: "?" during a 30 s search must bring the move at once.
    chess = new Chess();
    pg.send('new'); pg.send('st 30');
    chess.move('e4');
    pg.send('usermove e2e4');
    await new Promise(r => setTimeout(r, 500));
    pg.send('?');
    await pg.engineMove(chess, 1500, '"?" during st 30');
    await pg.ping(4);
  } catch (e) {
    fault(`session 1: ${e.message}`);
  }
  return pg;
}

async function sessionTwo() {
  const pg = new Adapter('session 2', [['Hash', 32], ['Threads', 2]]);
  try {
    pg.send('xboard');
    pg.send('protover 2');
    const features = [];
    if (!await pg.wait(l => { if (l.startsWith('feature ')) features.push(l); return l === 'feature done=1'; }, 10000)) {
      throw new Error('no "feature done=1" after protover 2');
    }
    if (features.some(l => l.startsWith('feature option="MultiPV '))) pg.send('option MultiPV=2');
    await pg.ping(1);

    // 6 s + 0.1 s per move, pondering: the engine plays White, then in force mode both sides
    // get one move from us, and the engine takes over Black.
    const chess = new Chess();
    const clocks = { engine: 6000, ours: 6000, inc: 100 };
    pg.send('new'); pg.send('hard'); pg.send('post'); pg.send('level 0 0:06 0.1');
    await clockGame(pg, chess, clocks, 'w', 6, 'engine White, level 0 0:06 0.1, Threads 2');
    if (!chess.isGameOver()) {
      pg.send('force');
      for (let i = 0; i < 2 && !chess.isGameOver(); i++) {
        const m = ourMove(chess);
        chess.move(m.san);
        pg.send(`usermove ${toUci(m)}`);
      }
      await pg.ping(2);
      if (!chess.isGameOver()) {
        await clockGame(pg, chess, clocks, chess.turn(), 6, 'engine Black after force/go, Threads 2');
      }
    }
    await pg.ping(3);
  } catch (e) {
    fault(`session 2: ${e.message}`);
  }
  return pg;
}

const started = Date.now();
for (const run of [sessionOne, sessionTwo]) {
  const before = faults.length;
  const pg = await run();
  await pg.quit();
  if (faults.length > before) {
    console.log(`--- last lines of ${pg.label} (> to polyglot, < from polyglot):`);
    console.log(pg.transcript.slice(-40).join('\n'));
  }
  pg.kill();
  pg.cleanup();
}
console.log(`${engineName} through polyglot: ${faults.length ? `${faults.length} fault(s)` : 'no faults'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(faults.length ? 1 : 0);
