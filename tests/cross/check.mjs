#!/usr/bin/env node
// Checks the three programs of a cross build, each started through the command that runs
// it here (wine for the Windows programs, qemu-aarch64 for the aarch64 ones): the exact uci
// answer (through a socket pair as Node gives it and through a plain pipe), the bench
// signature of both boards, perft counts on both boards, isready during go infinite, stop
// and quit during a four-thread search, a line too long, the end of input, a standard input
// closed at the start, and a table of inputs as scripts write them (line ends, the
// byte-order mark, unknown commands and options, clock words, repeated limits, upper-case
// promotion letters, Chess960 castling letters, a withheld best move at the end).
//
//   node check.mjs --run "wine" --dir build-windows --suffix .exe --signature bench/signature.txt
//
// With --tool none (the WebAssembly build, which has no quenfel-tool) the bench signatures
// come from `quenfel32 bench` (mailbox) and `quenfel64 bench` (bitboard), and the perft
// counts from `go perft` of the same programs; with --small-memory-run CMD (e.g. "node
// --wasm-max-mem-pages=8192": a memory of 512 MB at most) it also checks that a table that
// memory cannot hold is refused with an info string while the old one stays.
//
// Prints one line per check and ends with "N passed, N failed"; exit status 0 when all passed.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { uciBanner } from './banner.mjs';

const argv = process.argv.slice(2);
const opt = { run: '', suffix: '', tool: 'quenfel-tool' };
for (let i = 0; i < argv.length; i += 2) opt[argv[i].replace(/^--/, '')] = argv[i + 1];
if (!opt.dir || !opt.signature) {
  console.error('usage: check.mjs --run CMD --dir BUILD_DIR [--suffix .exe] [--tool none] --signature FILE');
  process.exit(2);
}
const runner = opt.run.split(' ').filter(Boolean);
const program = name => path.resolve(opt.dir, name + opt.suffix);
const command = (name, args = []) => [...runner, program(name), ...args];

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !detail ? '' : ': ' + detail}`);
}

// ------------------------------------------------------------------------------------------
// The engine through Node's pipes (socket pairs: under Wine the program sees a socket).

class Engine {
  // run: another command line to run it with than --run.
  constructor(name, run) {
    const [cmd, ...args] = run ? [...run.split(' ').filter(Boolean), program(name)] : command(name);
    this.proc = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.raw = '';
    this.buf = '';
    this.lines = [];
    this.waiters = [];
    this.stderr = '';
    this.exited = new Promise(resolve => {
      const ended = code => {
        if (this.exitTime !== undefined) return;
        this.exitCode = code;
        this.exitTime = Date.now();
        this.waiters.forEach(w => w(null));
        this.waiters = [];
        resolve(code);
      };
      this.proc.on('exit', ended);
      this.proc.on('error', err => { this.stderr += `cannot start: ${err.message}`; ended(null); });
    });
    this.proc.stdout.on('data', d => {
      this.raw += d.toString('latin1');
      this.buf += d.toString('latin1');
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, i);
        this.buf = this.buf.slice(i + 1);
        this.lines.push(line);
        this.waiters = this.waiters.filter(w => !w(line));
      }
    });
    this.proc.stderr.on('data', d => { this.stderr += d.toString(); });
    this.proc.stdin.on('error', () => {});
  }
  send(s) { this.proc.stdin.write(s + '\n'); }
  // The first line matching pred (lines already read count too, once), or null on time-out.
  wait(pred, ms) {
    const seen = this.lines.findIndex(pred);
    if (seen >= 0) return Promise.resolve(this.lines.splice(0, seen + 1).pop());
    return new Promise(resolve => {
      const timer = setTimeout(() => { this.waiters = this.waiters.filter(w => w !== f); resolve(null); }, ms);
      const f = line => {
        if (line === null) { clearTimeout(timer); resolve(null); return true; }
        if (!pred(line)) return false;
        clearTimeout(timer);
        this.lines = [];
        resolve(line);
        return true;
      };
      this.waiters.push(f);
    });
  }
  // Waits for the exit; true when it came within ms.
  async exitWithin(ms) {
    let timer;
    const timeout = new Promise(resolve => { timer = setTimeout(() => resolve('timeout'), ms); });
    const r = await Promise.race([this.exited, timeout]);
    clearTimeout(timer);
    if (r === 'timeout') { this.proc.kill('SIGKILL'); await this.exited; return false; }
    return true;
  }
  async close() {
    if (this.exitCode === undefined) {
      this.send('quit');
      if (!await this.exitWithin(5000)) return false;
    }
    return true;
  }
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// ------------------------------------------------------------------------------------------
// The exact uci answer.

function banner(name) {
  return [...uciBanner(name), 'readyok'].join('\n') + '\n';
}

async function uciAnswer(name) {
  const e = new Engine(name);
  e.send('uci');
  e.send('isready');
  await e.wait(l => l === 'readyok', 20000);
  const closed = await e.close();
  check(`${name}: exact uci answer through a socket pair`, e.raw === banner(name), JSON.stringify(e.raw));
  check(`${name}: quit ends it with status 0, nothing on stderr`, closed && e.exitCode === 0 && e.stderr === '',
        `status ${e.exitCode}, stderr ${JSON.stringify(e.stderr.slice(0, 200))}`);
  // The same through a plain pipe (under Wine a Windows pipe, not a socket).
  const shell = `printf 'uci\\nisready\\nquit\\n' | ${command(name).join(' ')}`;
  const r = spawnSync('sh', ['-c', shell], { encoding: 'latin1', timeout: 30000 });
  check(`${name}: exact uci answer through a pipe`, r.stdout === banner(name) && r.status === 0 && r.stderr === '',
        `status ${r.status}, out ${JSON.stringify(r.stdout)}, stderr ${JSON.stringify(r.stderr)}`);
}

// ------------------------------------------------------------------------------------------
// The tool: bench signature and perft.

// The board each program plays on, for the checks without the tool.
const PROGRAM_OF = { mailbox: 'quenfel32', bitboard: 'quenfel64' };

function runTool(args, timeoutMs, name = 'quenfel-tool') {
  const [cmd, ...rest] = command(name, args);
  return new Promise(resolve => {
    const p = spawn(cmd, rest, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => p.kill('SIGKILL'), timeoutMs);
    p.on('error', e => { clearTimeout(timer); resolve({ code: null, out, err: `cannot start: ${e.message}`, last: '' }); });
    p.stdout.on('data', d => { out += d; });
    p.stderr.on('data', d => { err += d; });
    p.on('exit', code => { clearTimeout(timer); resolve({ code, out, err, last: out.replace(/\n$/, '').split('\n').pop() }); });
  });
}

async function benchSignatures() {
  const expected = {};
  for (const line of readFileSync(opt.signature, 'utf8').split('\n')) {
    const m = /^(mailbox|bitboard) (\d+)$/.exec(line.trim());
    if (m) expected[m[1]] = m[2];
  }
  const boards = ['mailbox', 'bitboard'];
  const tool = opt.tool !== 'none';
  const results = await Promise.all(boards.map(b => tool ? runTool(['--board', b, 'bench'], 600000)
                                                         : runTool(['bench'], 600000, PROGRAM_OF[b])));
  boards.forEach((b, i) => {
    const m = (tool ? /^nodes (\d+) nps \d+$/ : /^(\d+) nodes \d+ nps$/).exec(results[i].last || '');
    check(`bench signature of the ${b} board is ${expected[b]}`, m && m[1] === expected[b] && results[i].err === '',
          `got ${JSON.stringify(results[i].last)}${results[i].err ? ', stderr ' + results[i].err.slice(0, 200) : ''}`);
  });
}

const PERFT = [
  ['startpos', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 5, 4865609],
  ['kiwipete', 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1', 4, 4085603],
  ['rook endgame', '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1', 5, 674624],
  ['promotions', 'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1', 4, 422333],
  ['checks', 'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8', 4, 2103487],
  ['chess960', '1brqk1br/1pppp1pp/4np2/p7/n6P/PN4B1/1PPPPPPN/1BRQK2R b HChc - 3 6', 4, 426259, '--chess960'],
];

// go perft through the program's UCI loop: the last line "nodes N" as the tool writes it.
async function goPerft(name, fen, depth, chess960) {
  const e = new Engine(name);
  if (chess960) e.send('setoption name UCI_Chess960 value true');
  e.send(`position fen ${fen}`);
  e.send(`go perft ${depth}`);
  const total = await e.wait(l => l.startsWith('Nodes searched: '), 300000);
  await e.close();
  return { last: total === null ? `no total, stderr ${e.stderr.slice(0, 200)}` : `nodes ${total.slice(16)}` };
}

async function perft() {
  for (const board of ['mailbox', 'bitboard']) {
    const runs = PERFT.map(([, fen, depth, , extra]) => opt.tool === 'none'
      ? goPerft(PROGRAM_OF[board], fen, depth, extra === '--chess960')
      : runTool(['--board', board, ...(extra ? [extra] : []), 'perft', String(depth), ...fen.split(' ')], 300000));
    const results = await Promise.all(runs);
    PERFT.forEach(([name, , depth, nodes], i) => {
      check(`perft ${depth} ${name} on the ${board} board is ${nodes}`, results[i].last === `nodes ${nodes}`,
            `got ${JSON.stringify(results[i].last)}`);
    });
  }
}

// ------------------------------------------------------------------------------------------
// Input while searching.

async function duringSearch(name) {
  {
    const e = new Engine(name);
    e.send('uci');
    await e.wait(l => l === 'uciok', 20000);
    e.send('go infinite');
    await sleep(300);
    e.send('isready');
    const ready = await e.wait(l => l === 'readyok' || l.startsWith('bestmove'), 2000);
    check(`${name}: isready answered during go infinite`, ready === 'readyok', `got ${ready}`);
    e.send('stop');
    const best = await e.wait(l => l.startsWith('bestmove'), 2000);
    check(`${name}: stop ends go infinite with a bestmove`, best !== null && /^bestmove [a-h][1-8][a-h][1-8]/.test(best),
          `got ${best}`);
    await e.close();
  }
  {
    const e = new Engine(name);
    e.send('setoption name Threads value 4');
    e.send('isready');
    await e.wait(l => l === 'readyok', 20000);
    // A few rounds, each followed by an option (which waits until every helper is idle): a
    // wake-up lost between the main thread and a helper shows in one of them.
    let late = '';
    for (let round = 1; round <= 6 && !late; round++) {
      e.send('go infinite');
      await sleep(150);
      let sent = Date.now();
      e.send('stop');
      if (!await e.wait(l => l.startsWith('bestmove'), 1000)) late = `no bestmove ${Date.now() - sent} ms after stop ${round}`;
      sent = Date.now();
      e.send('setoption name Threads value 4');
      e.send('isready');
      if (!late && !await e.wait(l => l === 'readyok', 1000)) late = `no readyok ${Date.now() - sent} ms after setoption ${round}`;
    }
    check(`${name}: with Threads 4 stop answers within a second, and an option after it`, !late, late);
    // The largest table, and back: the memory of each is had and given back.
    e.send('setoption name Hash value 512');
    e.send('go depth 8');
    const big = await e.wait(l => l.startsWith('bestmove'), 30000);
    e.send('setoption name Hash value 16');
    e.send('go depth 8');
    const small = await e.wait(l => l.startsWith('bestmove'), 30000);
    const noMemory = e.raw.includes('no memory');
    check(`${name}: searches with Hash 512 and again with Hash 16`, big !== null && small !== null && !noMemory,
          `bestmove ${big} / ${small}${noMemory ? ', no memory for the table' : ''}`);
    e.send('go infinite');
    await sleep(300);
    const sent = Date.now();
    e.send('quit');
    const quitBest = await e.wait(l => l.startsWith('bestmove'), 1000);
    const ended = await e.exitWithin(Math.max(1, 1000 - (Date.now() - sent)));
    check(`${name}: with Threads 4 quit during a search prints bestmove and ends within a second`,
          quitBest !== null && ended && e.exitCode === 0,
          `bestmove ${quitBest}, ${ended ? `ended after ${e.exitTime - sent} ms with status ${e.exitCode}` : 'still running'}`);
  }
  {
    // A line too long is dropped whole, with one line that says so; the position stays.
    const e = new Engine(name);
    e.send('position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1');
    let line = 'position startpos moves';
    const shuffle = [' g1f3', ' g8f6', ' f3g1', ' f6g8'];
    for (let i = 0; line.length < 131073; i++) line += shuffle[i % 4];
    e.send(line);
    e.send('go depth 1');
    const best = await e.wait(l => l.startsWith('bestmove'), 20000);
    const info = e.raw.split('\n').filter(l => l.startsWith('info string'));
    check(`${name}: a line of 131073 characters is dropped with one info string`,
          best === 'bestmove a1b2' && info.length === 1 && /131073 characters ignored/.test(info[0]),
          `got ${best}, ${JSON.stringify(info)}`);
    // The end of input ends an infinite search and the program.
    e.send('go infinite');
    await sleep(300);
    const sent = Date.now();
    e.proc.stdin.end();
    const ended = await e.exitWithin(2000);
    check(`${name}: the end of input ends go infinite and the program`, ended && e.exitCode === 0,
          ended ? `status ${e.exitCode}` : `still running ${Date.now() - sent} ms after the end of input`);
    check(`${name}: nothing on stderr`, e.stderr === '', JSON.stringify(e.stderr.slice(0, 200)));
  }
}

// ------------------------------------------------------------------------------------------
// Input as scripts write it: each case's bytes go in at once and the input ends; the lines the
// program prints of these kinds must be the case's, in order (a RegExp matches a line).

const KEPT = /^(info string|readyok|uciok|bestmove|Nodes searched)/;
const BOM = '\xEF\xBB\xBF';
const ANY_BESTMOVE = /^bestmove [a-h][1-8][a-h][1-8]/;
const INPUT_CASES = [
  ['a lone CR and CR LF end lines, a byte-order mark before the first is passed over',
   BOM + 'uci\risready\r\nisready\r', ['uciok', 'readyok', 'readyok']],
  ['a byte-order mark after the start is part of the line', 'isready\n' + BOM + 'isready\n',
   ['readyok', 'info string unknown command: ' + BOM + 'isready']],
  ['unknown commands and options are named',
   'hello world\nsetoption name Foo value 1\nsetoption name Hash value 1000\nposition startpos e2e4\nisready\n',
   ['info string unknown command: hello', 'info string no option named Foo',
    'info string Hash takes 16 to 512, not 1000: it is set to 512',
    'info string position ignored: the word moves must come before e2e4', 'readyok']],
  ['an upper-case promotion letter is read',
   'position fen 8/P7/8/8/8/8/8/k3K3 w - - 0 1 moves a7a8Q\ngo perft 1\n', ['Nodes searched: 2']],
  ['a clock that is no whole number is an empty clock', 'go wtime 3e5 btime 3e5\n',
   ['info string go: wtime 3e5 is not a whole number, it counts as an empty clock',
    'info string go: btime 3e5 is not a whole number, it counts as an empty clock', ANY_BESTMOVE]],
  ['a limit given twice counts with its last value', 'go movetime 600000 movetime 1\n',
   ['info string go: movetime given twice, the last value (1) counts', ANY_BESTMOVE]],
  ['a withheld best move is printed at quit', 'go ponder depth 2\nisready\nquit\n', ['readyok', ANY_BESTMOVE]],
  ['a withheld best move is printed at the end of input', 'go infinite depth 2\n', [ANY_BESTMOVE]],
  ['Chess960: the right of a king in the corner is kept, a contradicted one named as written',
   'setoption name UCI_Chess960 value true\nposition fen 4k3/8/8/8/8/8/8/KR6 w B - 0 1\ngo perft 1\n' +
   'position fen 4k3/8/8/8/8/8/8/KR6 w H - 0 1\n',
   ['Nodes searched: 16', 'info string fen corrected: castling right H dropped: king or rook not on its home square']],
];

function runWithInput(name, bytes, timeoutMs) {
  const [cmd, ...args] = command(name);
  return new Promise(resolve => {
    const p = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => p.kill('SIGKILL'), timeoutMs);
    p.on('error', e => { clearTimeout(timer); resolve({ code: null, out, err: `cannot start: ${e.message}` }); });
    p.stdout.on('data', d => { out += d.toString('latin1'); });
    p.stderr.on('data', d => { err += d; });
    p.on('close', code => { clearTimeout(timer); resolve({ code, out, err }); });
    p.stdin.on('error', () => {});
    p.stdin.end(Buffer.from(bytes, 'latin1'));
  });
}

async function inputCases(name) {
  const results = await Promise.all(INPUT_CASES.map(([, bytes]) => runWithInput(name, bytes, 60000)));
  INPUT_CASES.forEach(([what, , expected], i) => {
    const r = results[i];
    const kept = r.out.split('\n').filter(l => KEPT.test(l));
    const ok = r.code === 0 && r.err === '' && kept.length === expected.length &&
               expected.every((e, k) => (e instanceof RegExp ? e.test(kept[k]) : e === kept[k]));
    check(`${name}: ${what}`, ok, `status ${r.code}, lines ${JSON.stringify(kept)}, stderr ${JSON.stringify(r.err.slice(0, 200))}`);
  });
  // Standard input closed at the start: the end of the input, status 0, nothing printed.
  const shell = `${command(name).join(' ')} <&-; echo "status $?"`;
  const r = spawnSync('sh', ['-c', shell], { encoding: 'latin1', timeout: 60000 });
  check(`${name}: a standard input closed at the start ends it with status 0`, r.stdout === 'status 0\n' && r.stderr === '',
        `out ${JSON.stringify(r.stdout)}, stderr ${JSON.stringify(r.stderr)}`);
}

// A table the memory cannot hold, with the old one beside it: refused, the old one kept.
async function refusedTable(name) {
  const e = new Engine(name, opt['small-memory-run']);
  e.send('setoption name Hash value 256');
  e.send('isready');
  const first = await e.wait(l => l === 'readyok', 20000);
  e.send('setoption name Hash value 512');
  e.send('go depth 8');
  const best = await e.wait(l => l.startsWith('bestmove'), 30000);
  await e.close();
  const info = e.raw.split('\n').filter(l => l.startsWith('info string'));
  check(`${name}: with a memory of 512 MB, Hash 512 beside Hash 256 is refused and the search goes on`,
        first !== null && best !== null && info.length === 1 &&
        info[0] === 'info string no memory for a 512 MB hash table, the table stays at 256 MB',
        `bestmove ${best}, ${JSON.stringify(info)}`);
}

// ------------------------------------------------------------------------------------------

const started = Date.now();
// The checks with a clock first, alone; then the long counts, side by side.
for (const name of ['quenfel32', 'quenfel64']) {
  await uciAnswer(name);
  await duringSearch(name);
  await inputCases(name);
  if (opt['small-memory-run']) await refusedTable(name);
}
await benchSignatures();
await perft();
console.log(`checks took ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
