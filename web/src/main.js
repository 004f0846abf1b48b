// The page: a game against quenfel, or analysis of a position, on one board.
import { Chessground } from 'chessground';
import { normalizeMove } from 'chessops/chess';
import { parseSquare } from 'chessops/util';
import { chessgroundMove } from 'chessops/compat';
import { Engine } from './engine.js';
import {
  COLOR_NAME, Game, INITIAL_FEN, chess960Fen, chessgroundDests, fenOf, gameFromPgn, isPromotion,
  moveFromEngineText, needsChess960, opposite, positionFromFen, sanLine,
} from './rules.js';

const $ = id => document.getElementById(id);
const now = () => performance.now();
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const isolated = self.crossOriginIsolated === true;

const state = {
  mode: 'play',
  engine: null,
  orientation: 'white',
  play: {
    game: new Game(),
    player: 'white',
    outcome: null,
    started: false,
    tc: { kind: 'clock', base: 300000, inc: 3000 },
    clocks: { white: 300000, black: 300000 },
    running: null, // the colour whose clock runs
    since: 0,
    paused: false,
    limited: true,
    elo: 1500,
    token: 0,
    thinking: false,
  },
  analysis: { game: new Game(), ply: 0, headers: null, loaded: false, lines: [], token: 0, drawn: false },
};

// ---------------------------------------------------------------------------------------
// The engine.

const log = [];
let logDrawn = false;
function logLine(direction, line) {
  log.push(`${direction} ${line}`);
  if (log.length > 600) log.splice(0, log.length - 500);
  if (!logDrawn) {
    logDrawn = true;
    requestAnimationFrame(() => {
      logDrawn = false;
      $('log').textContent = log.join('\n');
    });
  }
  if (direction === '<' && line.startsWith('info string ')) $('engine-note').textContent = line.slice(12);
}

async function startEngine(program) {
  state.engine?.terminate();
  const engine = new Engine(program, {
    onLine: logLine,
    onError: message => {
      $('engine-status').textContent = `${program} could not be loaded: ${message}`;
      $('engine-status').classList.add('error');
    },
  });
  state.engine = engine;
  $('engine-status').textContent = `Starting ${program}…`;
  $('engine-status').classList.remove('error');
  $('engine-note').textContent = '';
  await engine.start();
  if (state.engine !== engine) return;
  $('engine-status').textContent = `${engine.name} ready (first line after ${Math.round(engine.firstLineAfter)} ms)`;
  $('engine-status').dataset.firstLineAt = Math.round(engine.firstLineAt);
  const threads = engine.options.get('Threads');
  const select = $('threads');
  const keep = Number(select.value) || 1;
  select.replaceChildren(...range(1, isolated ? threads?.max ?? 1 : 1).map(n => new Option(n, n)));
  select.value = String(Math.min(keep, select.options.length));
  select.disabled = !isolated || !threads;
  $('threads-note').textContent = isolated ? '' : 'One thread: this page is not cross-origin isolated.';
  const elo = engine.options.get('UCI_Elo');
  if (elo) {
    $('elo').min = elo.min;
    $('elo').max = elo.max;
    showElo();
  }
  const multipv = engine.options.get('MultiPV');
  const pv = $('multipv');
  const keepPv = Number(pv.value) || 1;
  pv.replaceChildren(...range(1, multipv?.max ?? 1).map(n => new Option(n, n)));
  pv.value = String(Math.min(keepPv, pv.options.length));
  pv.disabled = !multipv;
  $('multipv-note').textContent = multipv ? '' : 'Several lines: quenfel32.';
  if (state.mode === 'play') continuePlay();
  else analyse();
}

const range = (from, to) => Array.from({ length: Math.max(0, to - from + 1) }, (_, i) => from + i);

function engineOptions(chess960, forPlay) {
  const engine = state.engine;
  engine.set('Threads', isolated ? $('threads').value : 1);
  engine.set('UCI_Chess960', chess960);
  engine.set('UCI_LimitStrength', forPlay && state.play.limited);
  if (forPlay && state.play.limited) engine.set('UCI_Elo', state.play.elo);
  engine.set('UCI_ShowWDL', !forPlay);
  engine.set('Natural Pace', true);
  engine.set('MultiPV', forPlay ? 1 : $('multipv').value);
}

// ---------------------------------------------------------------------------------------
// The board.

const board = Chessground($('board'), {
  coordinates: true,
  animation: { duration: 150 },
  movable: { free: false, showDests: true, events: { after: (orig, dest) => userMove(orig, dest) } },
  premovable: { enabled: false },
  drawable: { enabled: true, eraseOnClick: true },
  highlight: { lastMove: true, check: true },
});

const current = () => (state.mode === 'play'
  ? { game: state.play.game, ply: state.play.game.length }
  : { game: state.analysis.game, ply: state.analysis.ply });

function playerMayMove() {
  const p = state.play;
  return p.started && !p.outcome && !p.thinking && !p.paused && p.game.position().turn === p.player;
}

function drawBoard() {
  const { game, ply } = current();
  const pos = game.position(ply);
  const last = ply > 0 ? game.moves[ply - 1].move : null;
  const color = state.mode === 'play' ? (playerMayMove() ? state.play.player : undefined) : pos.turn;
  board.set({
    fen: fenOf(pos),
    orientation: state.orientation,
    turnColor: pos.turn,
    check: pos.isCheck() ? pos.turn : false,
    lastMove: last ? chessgroundMove(last) : undefined,
    movable: { color, dests: color ? chessgroundDests(pos, { chess960: game.chess960 }) : new Map() },
  });
  $('board').dataset.fen = fenOf(pos);
  board.setAutoShapes(state.mode === 'analyse' ? arrows(pos, game.chess960) : []);
  drawPlayers();
  drawMoves();
  drawPgn();
  drawButtons();
}

let promotionAnswer = null;
function choosePromotion(color) {
  const box = $('promotion');
  for (const piece of box.querySelectorAll('piece')) piece.className = `${piece.parentElement.dataset.role} ${color}`;
  box.classList.toggle('top', color !== state.orientation);
  box.hidden = false;
  return new Promise(resolve => {
    promotionAnswer = role => {
      box.hidden = true;
      promotionAnswer = null;
      resolve(role);
    };
  });
}
$('promotion').addEventListener('click', event => {
  const button = event.target.closest('button');
  promotionAnswer?.(button ? button.dataset.role : null);
});

async function userMove(orig, dest) {
  const { game, ply } = current();
  const pos = game.position(ply);
  let move = { from: parseSquare(orig), to: parseSquare(dest) };
  if (!game.chess960) move = normalizeMove(pos, move);
  if (isPromotion(pos, move)) {
    const role = await choosePromotion(pos.turn);
    if (!role || current().game !== game || current().ply !== ply) return drawBoard();
    move.promotion = role;
  }
  if (!pos.isLegal(move)) return drawBoard();
  if (state.mode === 'play') playMove(move);
  else analysisMove(move);
}

// ---------------------------------------------------------------------------------------
// Play.

const remaining = color => {
  const p = state.play;
  return p.clocks[color] - (p.running === color && !p.paused ? now() - p.since : 0);
};

function startClock() {
  const p = state.play;
  p.running = p.outcome ? null : p.game.position().turn;
  p.since = now();
}

// Stops the running clock; the mover gets the increment when it has moved.
function stopClock(moved) {
  const p = state.play;
  if (!p.running) return;
  if (!p.paused) p.clocks[p.running] -= now() - p.since;
  if (moved && p.tc.kind === 'clock') p.clocks[p.running] += p.tc.inc;
  p.running = null;
}

function readTimeControl() {
  const seconds = (id, fallback) => {
    const value = Number($(id).value);
    return Number.isFinite(value) && value > 0 ? value : fallback;
  };
  if (document.querySelector('input[name=time]:checked').value === 'move')
    return { kind: 'move', ms: Math.round(seconds('movetime', 2) * 1000) };
  return { kind: 'clock', base: Math.round(seconds('minutes', 5) * 60000), inc: Math.round((Number($('increment').value) || 0) * 1000) };
}

function newGame(player) {
  let fen = INITIAL_FEN;
  let chess960 = false;
  const start = document.querySelector('input[name=start]:checked').value;
  if (start === 'chess960') {
    fen = chess960Fen(Math.floor(Math.random() * 960));
    chess960 = true;
  } else if (start === 'fen') {
    const { pos, error } = positionFromFen($('start-fen').value);
    if (error) return say(error, 'error');
    if (!pos.hasDests()) return say('There is no legal move in that position.', 'error');
    fen = fenOf(pos);
    chess960 = needsChess960(pos);
  }
  const p = state.play;
  p.token++;
  p.started = false;
  if (state.mode !== 'play') setMode('play');
  state.engine?.stop();
  state.engine?.newGame();
  p.game = new Game(fen, chess960);
  p.player = player;
  p.outcome = null;
  p.started = true;
  p.thinking = false;
  p.paused = false;
  p.limited = $('strength').value === 'limited';
  p.elo = Number($('elo').value);
  p.tc = readTimeControl();
  const base = p.tc.kind === 'clock' ? p.tc.base : 0;
  p.clocks = { white: base, black: base };
  p.date = new Date();
  state.orientation = player;
  startClock();
  drawBoard();
  continuePlay();
}

const engineName = () => {
  const p = state.play;
  const name = state.engine?.name || $('program').value;
  return p.limited ? `${name} (UCI_Elo ${p.elo})` : name;
};

// Moves for the engine when it is its turn.
function continuePlay() {
  const p = state.play;
  if (state.mode !== 'play' || !p.started || p.outcome || p.paused || !state.engine) return status();
  if (p.game.position().turn !== p.player && !p.thinking) engineMove();
  status();
}

function goCommand() {
  const p = state.play;
  if (p.tc.kind === 'move') return `go movetime ${p.tc.ms}`;
  const t = color => Math.max(0, Math.floor(remaining(color)));
  return `go wtime ${t('white')} btime ${t('black')} winc ${p.tc.inc} binc ${p.tc.inc}`;
}

// A strength level on a clock takes its time by itself (the engine's Natural Pace); with a
// fixed time a move, which the engine does not pace, its reply is shown at the move's time.
function replyTime() {
  const p = state.play;
  return p.limited && p.tc.kind === 'move' ? p.tc.ms : 0;
}

async function engineMove() {
  const p = state.play;
  const token = ++p.token;
  const game = p.game;
  const pos = game.position();
  p.thinking = true;
  drawBoard();
  status();
  const began = now();
  const pace = replyTime();
  engineOptions(game.chess960, true);
  const answer = await state.engine.run(game.positionCommand(), goCommand());
  if (token !== p.token || answer.stopped) return;
  const wait = pace - (now() - began);
  if (wait > 0) await sleep(wait);
  if (token !== p.token) return;
  p.thinking = false;
  const move = answer.best && moveFromEngineText(pos, answer.best, game.chess960);
  if (!move) {
    say(`The engine answered "bestmove ${answer.best}", not a legal move here.`, 'error');
    return;
  }
  playMove(move);
}

function playMove(move) {
  const p = state.play;
  stopClock(true);
  p.game.play(move);
  const outcome = p.game.outcome();
  if (outcome) return endGame({ ...outcome, termination: 'normal', byBoard: true });
  startClock();
  drawBoard();
  continuePlay();
}

function endGame(outcome) {
  const p = state.play;
  p.token++;
  state.engine?.stop();
  stopClock(false);
  p.thinking = false;
  p.outcome = outcome;
  drawBoard();
  status();
}

function flag(color) {
  const winner = opposite(color);
  const p = state.play;
  const words = p.game.position().hasInsufficientMaterial(winner)
    ? `Draw: ${COLOR_NAME[color]}'s time ran out, but ${COLOR_NAME[winner]} cannot mate.`
    : `${COLOR_NAME[winner]} wins on time.`;
  const result = words.startsWith('Draw') ? '1/2-1/2' : winner === 'white' ? '1-0' : '0-1';
  p.clocks[color] = 0;
  p.running = null;
  endGame({ result, words, termination: 'time forfeit' });
}

function resign() {
  const p = state.play;
  if (!p.started || p.outcome) return;
  const winner = opposite(p.player);
  endGame({ result: winner === 'white' ? '1-0' : '0-1', words: `${COLOR_NAME[winner]} wins: ${COLOR_NAME[p.player]} resigned.`, termination: 'normal' });
}

// Back to the player's last turn: one move when the engine is to move (it stops
// thinking), two when the player is.
const takebackPlies = () => {
  const p = state.play;
  if (!p.started || (p.outcome && !p.outcome.byBoard)) return 0;
  const plies = p.game.position().turn === p.player ? 2 : 1;
  return p.game.length >= plies ? plies : 0;
};

function takeback() {
  const p = state.play;
  const plies = takebackPlies();
  if (!plies) return;
  p.token++;
  state.engine?.stop();
  stopClock(false);
  p.thinking = false;
  p.outcome = null;
  p.game.takeBack(plies);
  startClock();
  drawBoard();
  continuePlay();
}

function pausePlay() {
  const p = state.play;
  if (!p.started || p.outcome || p.paused) return;
  p.token++;
  state.engine?.stop();
  p.thinking = false;
  if (p.running) p.clocks[p.running] -= now() - p.since;
  p.paused = true;
}

function resumePlay() {
  const p = state.play;
  if (!p.paused) return;
  p.paused = false;
  p.since = now();
}

setInterval(() => {
  const p = state.play;
  if (state.mode !== 'play' || !p.started) return;
  if (p.tc.kind === 'clock' && p.running && !p.paused && remaining(p.running) <= 0) flag(p.running);
  drawPlayers();
}, 100);

function clockText(ms) {
  const t = Math.max(0, ms);
  const s = t / 1000;
  if (s < 10) return `${Math.floor(s)}.${Math.floor((t % 1000) / 100)}`;
  const m = Math.floor(s / 60);
  const h = Math.floor(m / 60);
  const ss = String(Math.floor(s % 60)).padStart(2, '0');
  return h ? `${h}:${String(m % 60).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

function drawPlayers() {
  const top = opposite(state.orientation);
  for (const [id, color] of [['player-top', top], ['player-bottom', state.orientation]]) {
    const box = $(id);
    let name = COLOR_NAME[color];
    let clock = '';
    if (state.mode === 'play' && state.play.started) {
      const p = state.play;
      name = `${COLOR_NAME[color]}: ${color === p.player ? 'You' : engineName()}`;
      clock = p.tc.kind === 'clock' ? clockText(remaining(color)) : `${p.tc.ms / 1000} s a move`;
      box.classList.toggle('per-move', p.tc.kind === 'move');
      box.classList.toggle('running', p.running === color && !p.paused);
      box.classList.toggle('low', p.tc.kind === 'clock' && remaining(color) < 10000);
    } else box.classList.remove('running', 'low');
    box.querySelector('.name').textContent = name;
    box.querySelector('.clock').textContent = clock;
  }
}

// ---------------------------------------------------------------------------------------
// Analysis.

function setAnalysisGame(game, ply, headers = null) {
  const a = state.analysis;
  a.game = game;
  a.ply = ply;
  a.headers = headers;
  a.loaded = true;
  $('chess960').checked = game.chess960;
  drawBoard();
  analyse();
}

function copyGame(game) {
  const copy = new Game(game.startFen, game.chess960);
  for (const { move } of game.moves) copy.play(move);
  return copy;
}

function analyse() {
  const a = state.analysis;
  a.token++;
  a.lines = [];
  if (state.mode !== 'analyse' || !state.engine) return;
  const token = a.token;
  const pos = a.game.position(a.ply);
  const outcome = a.game.outcome(a.ply);
  if (!pos.hasDests() || outcome) {
    state.engine.stop();
    drawLines(outcome?.words);
    return;
  }
  drawLines();
  engineOptions(a.game.chess960, false);
  state.engine.run(a.game.positionCommand(a.ply), 'go infinite', info => {
    if (token !== a.token || !info.pv || !info.score || info.bound) return;
    a.lines[(info.multipv || 1) - 1] = info;
    if (!a.drawn) {
      a.drawn = true;
      requestAnimationFrame(() => {
        a.drawn = false;
        if (token === a.token) {
          drawLines();
          board.setAutoShapes(arrows(pos, a.game.chess960));
        }
      });
    }
  });
}

// The score from White's side: the engine's is the mover's.
function whiteScore(info, turn) {
  const sign = turn === 'white' ? 1 : -1;
  if ('mate' in info.score) {
    const m = info.score.mate * sign;
    return { text: m > 0 ? `#${m}` : `#-${-m}`, value: m > 0 ? 1e6 - m : -1e6 - m };
  }
  const cp = info.score.cp * sign;
  return { text: `${cp > 0 ? '+' : cp < 0 ? '−' : ''}${(Math.abs(cp) / 100).toFixed(2)}`, value: cp };
}

function drawLines(message) {
  const a = state.analysis;
  const box = $('lines');
  const pos = a.game.position(a.ply);
  if (message) {
    box.replaceChildren(Object.assign(document.createElement('p'), { className: 'line-note', textContent: message }));
    return;
  }
  if (!a.lines.length) {
    box.replaceChildren(Object.assign(document.createElement('p'), { className: 'line-note', textContent: 'Analysing…' }));
    return;
  }
  const rows = [];
  for (const info of a.lines) {
    if (!info) continue;
    const row = document.createElement('div');
    row.className = 'line';
    const score = whiteScore(info, pos.turn);
    const [w, d, l] = info.wdl ? (pos.turn === 'white' ? info.wdl : [...info.wdl].reverse()) : [null, null, null];
    row.innerHTML = `<span class="score"></span><span class="depth"></span>
      <span class="wdl"><i class="w"></i><i class="d"></i><i class="b"></i></span><span class="chances"></span><span class="san"></span>`;
    row.querySelector('.score').textContent = score.text;
    row.querySelector('.depth').textContent = `depth ${info.depth}${info.seldepth ? `/${info.seldepth}` : ''}`;
    const bar = row.querySelector('.wdl');
    if (w !== null) {
      bar.querySelector('.w').style.width = `${w / 10}%`;
      bar.querySelector('.d').style.width = `${d / 10}%`;
      bar.querySelector('.b').style.width = `${l / 10}%`;
      bar.title = `White wins ${w / 10}%, draw ${d / 10}%, Black wins ${l / 10}%`;
      const chances = row.querySelector('.chances');
      chances.textContent = [w, d, l].map(x => Math.round(x / 10)).join(' · ');
      chances.title = 'White wins · draw · Black wins, in %';
    } else bar.hidden = true;
    row.querySelector('.san').textContent = sanLine(pos, info.pv, a.game.chess960);
    rows.push(row);
  }
  const first = a.lines[0];
  const summary = document.createElement('p');
  summary.className = 'line-note';
  if (first) summary.textContent = `${state.engine.name}: depth ${first.depth}, ${Math.round((first.nodes || 0) / 1000)}k nodes, ${Math.round((first.nps || 0) / 1000)}k nodes/s`;
  box.replaceChildren(...rows, summary);
}

function arrows(pos, chess960) {
  const shapes = [];
  state.analysis.lines.forEach((info, i) => {
    const move = info && moveFromEngineText(pos, info.pv[0], chess960);
    if (!move) return;
    let [orig, dest] = chessgroundMove(move);
    const text = info.pv[0];
    if (!chess960 && text.length >= 4) dest = text.slice(2, 4);
    shapes.push({ orig, dest, brush: i === 0 ? 'paleGreen' : 'paleBlue', modifiers: { lineWidth: i === 0 ? 12 : 8 } });
  });
  return shapes.reverse();
}

function analysisMove(move) {
  const a = state.analysis;
  const next = a.game.moves[a.ply];
  if (next && next.move.from === move.from && next.move.to === move.to && next.move.promotion === move.promotion) a.ply++;
  else {
    a.game.play(move, a.ply);
    a.ply++;
  }
  drawBoard();
  analyse();
}

function step(to) {
  if (state.mode !== 'analyse') return;
  const a = state.analysis;
  const ply = Math.max(0, Math.min(a.game.length, to));
  if (ply === a.ply) return;
  a.ply = ply;
  drawBoard();
  analyse();
}

function load(text) {
  text = text.trim();
  if (!text) return;
  const looksLikeFen = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7}(\s|$)/.test(text);
  if (looksLikeFen) {
    const { pos, error } = positionFromFen(text);
    if (error) return say(error, 'error');
    setAnalysisGame(new Game(fenOf(pos), $('chess960').checked || needsChess960(pos)), 0);
    return say('Position loaded.');
  }
  const { game, headers, error } = gameFromPgn(text);
  if (error && !game) return say(error, 'error');
  setAnalysisGame(game, game.length, headers);
  say(error || `Game loaded: ${game.length} moves.`, error ? 'error' : '');
}

// ---------------------------------------------------------------------------------------
// Moves, PGN, status.

function drawMoves() {
  const { game, ply } = current();
  const list = $('moves');
  const items = [];
  const start = game.start;
  let number = start.fullmoves;
  let item = null;
  game.moves.forEach((m, i) => {
    const white = (start.turn === 'white') === (i % 2 === 0);
    if (white || !item) {
      item = document.createElement('li');
      item.value = number;
      if (!white) item.append(Object.assign(document.createElement('span'), { className: 'move empty', textContent: '…' }));
      items.push(item);
    }
    const button = document.createElement('button');
    button.className = 'move';
    button.textContent = m.san;
    button.dataset.ply = i + 1;
    if (i + 1 === ply) button.classList.add('current');
    item.append(button);
    if (!white) number++;
  });
  list.replaceChildren(...items);
  list.querySelector('.current')?.scrollIntoView({ block: 'nearest' });
}

function pgnText() {
  if (state.mode === 'play') {
    const p = state.play;
    const you = 'You';
    const headers = [
      ['Event', 'Game against quenfel'],
      ['Site', location.host || 'quenfel web page'],
      ['Date', pgnDate(p.date || new Date())],
      ['Round', '-'],
      ['White', p.player === 'white' ? you : engineName()],
      ['Black', p.player === 'black' ? you : engineName()],
    ];
    if (p.tc.kind === 'clock') headers.push(['TimeControl', `${p.tc.base / 1000}+${p.tc.inc / 1000}`]);
    return p.game.pgn(headers, p.outcome);
  }
  const a = state.analysis;
  const headers = a.headers ? [...a.headers].filter(([k]) => !['Result', 'SetUp', 'FEN', 'Variant', 'Termination'].includes(k))
    : [['Event', 'Analysis'], ['Site', location.host || 'quenfel web page'], ['Date', pgnDate(new Date())]];
  return a.game.pgn(headers, a.game.outcome());
}

const pgnDate = d => `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;

function drawPgn() {
  $('pgn').value = pgnText();
}

function drawButtons() {
  const p = state.play;
  $('takeback').disabled = !takebackPlies();
  $('resign').disabled = !p.started || !!p.outcome;
  for (const b of document.querySelectorAll('#nav [data-step]')) b.hidden = state.mode !== 'analyse';
}

function say(text, kind = '') {
  const box = $('status');
  box.textContent = text;
  box.className = kind;
}

function status() {
  if (state.mode !== 'play') return;
  const p = state.play;
  if (!p.started) return say('Choose the engine and a time, then Play White or Play Black.');
  if (p.outcome) return say(p.outcome.words, 'result');
  if (p.paused) return say('Game paused.');
  const turn = p.game.position().turn;
  if (turn === p.player) say(`Your move (${COLOR_NAME[turn]}).`);
  else say(`${state.engine?.name || 'The engine'} is thinking…`);
}

async function copyPgn() {
  const text = pgnText();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    $('pgn').select();
    document.execCommand('copy');
  }
  say('PGN copied.');
}

function downloadPgn() {
  const blob = new Blob([pgnText()], { type: 'application/x-chess-pgn' });
  const link = document.createElement('a');
  const d = new Date();
  link.href = URL.createObjectURL(blob);
  link.download = `quenfel-${pgnDate(d).replaceAll('.', '')}-${String(d.getHours()).padStart(2, '0')}${String(d.getMinutes()).padStart(2, '0')}.pgn`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---------------------------------------------------------------------------------------
// Modes and controls.

function setMode(mode) {
  if (mode === state.mode) return;
  if (mode === 'analyse') {
    pausePlay();
    if (!state.analysis.loaded) {
      state.analysis.game = copyGame(state.play.game);
      state.analysis.ply = state.analysis.game.length;
      state.analysis.loaded = true;
      $('chess960').checked = state.analysis.game.chess960;
    }
  }
  state.mode = mode;
  $('tab-play').setAttribute('aria-selected', mode === 'play');
  $('tab-analyse').setAttribute('aria-selected', mode === 'analyse');
  $('play-panel').hidden = mode !== 'play';
  $('analyse-panel').hidden = mode !== 'analyse';
  document.body.dataset.mode = mode;
  if (mode === 'play') {
    state.analysis.token++;
    state.engine?.stop();
    resumePlay();
    say('');
  } else say('');
  drawBoard();
  if (mode === 'play') continuePlay();
  else analyse();
}

function showElo() {
  $('elo-value').textContent = $('elo').value;
  $('elo-label').classList.toggle('off', $('strength').value !== 'limited');
}

$('tab-play').addEventListener('click', () => setMode('play'));
$('tab-analyse').addEventListener('click', () => setMode('analyse'));
$('new-white').addEventListener('click', () => newGame('white'));
$('new-black').addEventListener('click', () => newGame('black'));
$('takeback').addEventListener('click', takeback);
$('resign').addEventListener('click', resign);
$('flip').addEventListener('click', () => {
  state.orientation = opposite(state.orientation);
  drawBoard();
});
$('analyse-game').addEventListener('click', () => {
  state.analysis.loaded = true;
  if (state.mode !== 'analyse') setMode('analyse');
  setAnalysisGame(copyGame(state.play.game), state.play.game.length);
});
$('play-from-here').addEventListener('click', () => {
  const a = state.analysis;
  const pos = a.game.position(a.ply);
  if (!pos.hasDests()) return say('There is no legal move in this position.', 'error');
  $('start-fen').value = fenOf(pos);
  document.querySelector('input[name=start][value=fen]').checked = true;
  setMode('play');
  newGame(pos.turn);
});
$('strength').addEventListener('change', showElo);
$('elo').addEventListener('input', showElo);
$('start-fen').addEventListener('input', () => {
  document.querySelector('input[name=start][value=fen]').checked = true;
});
$('program').addEventListener('change', () => {
  state.play.token++;
  state.play.thinking = false;
  startEngine($('program').value);
});
$('threads').addEventListener('change', () => {
  if (state.mode === 'analyse') analyse();
});
$('multipv').addEventListener('change', () => analyse());
$('chess960').addEventListener('change', () => {
  const a = state.analysis;
  const game = new Game(a.game.startFen, $('chess960').checked);
  for (const { move } of a.game.moves) game.play(move);
  a.game = game;
  drawBoard();
  analyse();
});
$('load').addEventListener('click', () => load($('load-text').value));
$('load-960').addEventListener('click', () => {
  const n = Math.floor(Math.random() * 960);
  setAnalysisGame(new Game(chess960Fen(n), true), 0);
  say(`Chess960 start position ${n}.`);
});
$('moves').addEventListener('click', event => {
  const button = event.target.closest('button.move');
  if (!button) return;
  if (state.mode !== 'analyse') {
    setMode('analyse');
    setAnalysisGame(copyGame(state.play.game), Number(button.dataset.ply));
  } else step(Number(button.dataset.ply));
});
$('nav').addEventListener('click', event => {
  const which = event.target.closest('[data-step]')?.dataset.step;
  const a = state.analysis;
  if (which) step({ first: 0, back: a.ply - 1, forward: a.ply + 1, last: a.game.length }[which]);
});
document.addEventListener('keydown', event => {
  if (event.target.closest('input, textarea, select') || state.mode !== 'analyse') return;
  const a = state.analysis;
  const to = { ArrowLeft: a.ply - 1, ArrowRight: a.ply + 1, Home: 0, End: a.game.length }[event.key];
  if (to === undefined) return;
  event.preventDefault();
  step(to);
});
$('copy-pgn').addEventListener('click', copyPgn);
$('download-pgn').addEventListener('click', downloadPgn);

// Offline: the service worker keeps the page, its script and the engine.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

showElo();
drawBoard();
status();
startEngine($('program').value);
