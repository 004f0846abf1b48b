// The page: a game against quenfel, or analysis and review of a game with it, on one board.
import { Chessground } from 'chessground';
import { normalizeMove } from 'chessops/chess';
import { parseSquare } from 'chessops/util';
import { chessgroundMove } from 'chessops/compat';
import { Engine } from './engine.js';
import {
  COLOR_NAME, Game, INITIAL_FEN, chess960Fen, chessgroundDests, fenOf, gameFromPgn, isPromotion,
  moveFromEngineText, needsChess960, opposite, positionFromFen, sanMoves,
} from './rules.js';
import { MARKS, THRESHOLDS, evalFromInfo, evalOfOutcome, evalText, judge, shareFor, whiteShare } from './review.js';
import { drawMoves as renderMoves } from './moves.js';
import { drawGraph as renderGraph, graphIndex } from './graph.js';
import * as sound from './sound.js';

const $ = id => document.getElementById(id);
const now = () => performance.now();
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const isolated = self.crossOriginIsolated === true;
// How long the engine may take to answer `uci` (it takes a fraction of a second) before it is
// started again, and then before the page says that it did not start.
const START_TIMEOUTS = [8000, 15000];

const state = {
  mode: 'play',
  engine: null,
  orientation: 'white',
  multipv: 1, // the Lines asked for, kept while a program without MultiPV is chosen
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
  analysis: { game: new Game(), node: null, headers: null, loaded: false, lines: [], token: 0, drawn: false },
  review: null, // { game, nodes, done, running, began, seconds, limit, sides }
};
state.analysis.node = state.analysis.game.root;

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

function engineFailed(engine, message) {
  $('engine-status').textContent = message;
  $('engine-status').classList.add('error');
  $('engine-retry').hidden = false;
  if (state.engine === engine) state.engine = null;
  engine.terminate();
}

async function startEngine(program, retry = false) {
  cancelReview();
  state.engine?.terminate();
  let failed;
  const failure = new Promise(resolve => (failed = resolve));
  const engine = new Engine(program, { onLine: logLine, onError: message => failed(message) });
  state.engine = engine;
  $('engine-status').textContent = `Starting ${program}…`;
  $('engine-status').classList.remove('error');
  $('engine-retry').hidden = true;
  $('engine-note').textContent = '';
  const wait = START_TIMEOUTS[retry ? 1 : 0];
  const answer = await Promise.race([
    engine.start().then(() => ({ ok: true })),
    failure.then(message => ({ message })),
    sleep(wait).then(() => ({ late: true })),
  ]);
  if (state.engine !== engine) return;
  if (answer.message !== undefined) {
    // A file that cannot be loaded or run stays so: no second try.
    return engineFailed(engine, `${program} could not be loaded: ${answer.message}`);
  }
  if (answer.late) {
    logLine('!', `${program} did not answer uci within ${wait / 1000} s${retry ? '' : ': started again'}`);
    if (!retry) return startEngine(program, true);
    return engineFailed(engine, `${program} did not start. Reload the page to try again.`);
  }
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
  pv.replaceChildren(...range(1, Math.min(multipv?.max ?? 1, 5)).map(n => new Option(n, n)));
  pv.value = String(Math.min(state.multipv, pv.options.length));
  pv.disabled = !multipv;
  pv.title = multipv ? 'How many lines the engine shows (MultiPV)' : 'Several lines: with quenfel32';
  if (state.mode === 'play') continuePlay();
  else analyse();
}

const range = (from, to) => Array.from({ length: Math.max(0, to - from + 1) }, (_, i) => from + i);

// purpose: 'play', 'analyse' or 'review'.
function engineOptions(chess960, purpose) {
  const engine = state.engine;
  const forPlay = purpose === 'play';
  engine.set('Threads', isolated ? $('threads').value : 1);
  engine.set('UCI_Chess960', chess960);
  engine.set('UCI_LimitStrength', forPlay && state.play.limited);
  if (forPlay && state.play.limited) engine.set('UCI_Elo', state.play.elo);
  engine.set('UCI_ShowWDL', !forPlay);
  engine.set('Natural Pace', true);
  engine.set('MultiPV', purpose === 'analyse' ? $('multipv').value : 1);
}

// ---------------------------------------------------------------------------------------
// The board.

const board = Chessground($('board'), {
  coordinates: true,
  animation: { duration: 150 },
  movable: { free: false, showDests: true, events: { after: (orig, dest, meta) => userMove(orig, dest, meta) } },
  premovable: { enabled: false, showDests: true, castle: true },
  drawable: { enabled: true, eraseOnClick: true },
  highlight: { lastMove: true, check: true },
});

// The game and the node on the board.
const current = () => (state.mode === 'play'
  ? { game: state.play.game, node: state.play.game.end() }
  : { game: state.analysis.game, node: state.analysis.node });

const gameOn = () => {
  const p = state.play;
  return p.started && !p.outcome && !p.paused;
};

function playerMayMove() {
  const p = state.play;
  return gameOn() && !p.thinking && p.game.position().turn === p.player;
}

function drawBoard() {
  const { game, node } = current();
  const pos = node.pos;
  const last = node.move;
  let color;
  let dests = new Map();
  if (state.mode === 'play') {
    // The player's pieces move on the player's turn and are premoved on the engine's.
    color = gameOn() ? state.play.player : undefined;
    if (playerMayMove()) dests = chessgroundDests(pos, { chess960: game.chess960 });
  } else {
    color = pos.turn;
    dests = chessgroundDests(pos, { chess960: game.chess960 });
  }
  board.set({
    fen: fenOf(pos),
    orientation: state.orientation,
    turnColor: pos.turn,
    check: pos.isCheck() ? pos.turn : false,
    lastMove: last ? chessgroundMove(last) : undefined,
    movable: { color, dests },
    premovable: { enabled: state.mode === 'play' && gameOn() },
  });
  if (!(state.mode === 'play' && gameOn())) board.cancelPremove();
  $('board').dataset.fen = fenOf(pos);
  board.setAutoShapes(state.mode === 'analyse' ? arrows() : []);
  drawPlayers();
  drawMoves();
  drawPgn();
  drawButtons();
  drawGauge();
  drawGraph();
  drawMarkNote();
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

async function userMove(orig, dest, meta = {}) {
  const { game, node } = current();
  const pos = node.pos;
  let move = { from: parseSquare(orig), to: parseSquare(dest) };
  if (!game.chess960) move = normalizeMove(pos, move);
  if (isPromotion(pos, move)) {
    // A premove promotes to a queen; a move on the board asks.
    const role = meta.premove ? 'queen' : await choosePromotion(pos.turn);
    if (!role || current().game !== game || current().node !== node) return drawBoard();
    move.promotion = role;
  }
  if (!pos.isLegal(move)) return drawBoard();
  if (state.mode === 'play') {
    if (!playerMayMove()) return drawBoard();
    playMove(move);
  } else analysisMove(move);
}

// The sound of the move that led to a node (or of the end of the game).
function moveSound(node, ended) {
  if (ended) sound.play('end');
  else if (node.san) sound.play(sound.soundOfSan(node.san));
}

// ---------------------------------------------------------------------------------------
// Play.

const remaining = color => {
  const p = state.play;
  return p.clocks[color] - (p.running === color && !p.paused ? now() - p.since : 0);
};

// The clock of the side to move runs from the game's first move on.
function startClock() {
  const p = state.play;
  p.running = p.outcome || p.game.length === 0 ? null : p.game.position().turn;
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

const narrow = () => matchMedia('(max-width: 820px)').matches;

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
  board.cancelPremove();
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
  disarmResign();
  startClock();
  drawBoard();
  continuePlay();
  // On a phone the board comes back into view (the buttons are below it).
  if (narrow()) $('board-side').scrollIntoView({ block: 'start' });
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
  engineOptions(game.chess960, 'play');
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
  // The player's premove, if it is legal now.
  if (playerMayMove()) board.playPremove();
}

function playMove(move) {
  const p = state.play;
  stopClock(true);
  const node = p.game.play(move);
  const outcome = p.game.outcome();
  if (outcome) return endGame({ ...outcome, termination: 'normal', byBoard: true });
  moveSound(node);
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
  disarmResign();
  sound.play('end');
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

// Resign asks once: the first click arms the button for a few seconds, the second resigns.
let resignArmed = null;
function disarmResign() {
  clearTimeout(resignArmed);
  resignArmed = null;
  $('resign').textContent = 'Resign';
  $('resign').classList.remove('confirm');
}

function resign() {
  const p = state.play;
  if (!p.started || p.outcome) return;
  if (!resignArmed) {
    $('resign').textContent = 'Resign? Click again';
    $('resign').classList.add('confirm');
    resignArmed = setTimeout(disarmResign, 4000);
    return;
  }
  disarmResign();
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
  board.cancelPremove();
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
  board.cancelPremove();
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
  const headers = state.analysis.headers;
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
    } else {
      box.classList.remove('running', 'low', 'per-move');
      const player = state.mode === 'analyse' && headers?.get(COLOR_NAME[color]);
      if (player && player !== '?') name = `${COLOR_NAME[color]}: ${player}`;
    }
    box.querySelector('.name').textContent = name;
    box.querySelector('.clock').textContent = clock;
  }
}

// ---------------------------------------------------------------------------------------
// Analysis.

function setAnalysisGame(game, node = game.end(), headers = null) {
  cancelReview();
  const a = state.analysis;
  a.game = game;
  a.node = node;
  a.headers = headers;
  a.loaded = true;
  state.review = null;
  $('chess960').checked = game.chess960;
  drawReview();
  drawBoard();
  analyse();
}

function copyGame(game) {
  const copy = new Game(game.startFen, game.chess960);
  let node = copy.root;
  for (const { move } of game.moves) node = copy.play(move, node);
  return copy;
}

const reviewing = () => state.review?.running === true;

function analyse() {
  const a = state.analysis;
  a.token++;
  a.lines = [];
  if (state.mode !== 'analyse' || !state.engine) return;
  if (reviewing()) return drawLines('The engine is reviewing the game; its lines come back after the review.');
  const token = a.token;
  const node = a.node;
  const outcome = a.game.outcome(node);
  if (!node.pos.hasDests() || outcome) {
    state.engine.stop();
    drawLines(outcome?.words);
    drawGauge();
    return;
  }
  drawLines();
  engineOptions(a.game.chess960, 'analyse');
  state.engine.run(a.game.positionCommand(node), 'go infinite', info => {
    if (token !== a.token || !info.pv || !info.score || info.bound) return;
    a.lines[(info.multipv || 1) - 1] = info;
    if (!a.drawn) {
      a.drawn = true;
      requestAnimationFrame(() => {
        a.drawn = false;
        if (token === a.token) {
          drawLines();
          drawGauge();
          board.setAutoShapes(arrows());
        }
      });
    }
  });
}

// A line of moves the page can click: each move plays the line up to it.
function clickableLine(box, pos, texts, chess960, kind) {
  const span = document.createElement('span');
  span.className = 'san';
  sanMoves(pos, texts, chess960).forEach(({ number, san }, k) => {
    if (number) span.append(Object.assign(document.createElement('span'), { className: 'num', textContent: number }), ' ');
    const move = document.createElement('span');
    move.className = 'pv-move';
    move.textContent = san;
    move.dataset.k = k;
    move.dataset.kind = kind;
    span.append(move, ' ');
  });
  box.append(span);
}

function drawLines(message) {
  const a = state.analysis;
  const box = $('lines');
  const pos = a.node.pos;
  if (message || !a.lines.length) {
    box.replaceChildren(Object.assign(document.createElement('p'), { className: 'line-note', textContent: message || 'Analysing…' }));
    return;
  }
  const rows = [];
  a.lines.forEach((info, i) => {
    if (!info) return;
    const row = document.createElement('div');
    row.className = 'line';
    row.dataset.line = i;
    const ev = evalFromInfo(info, pos.turn);
    const wdl = ev.wdl;
    row.innerHTML = `<span class="score"></span><span class="depth"></span>
      <span class="wdl"><i class="w"></i><i class="d"></i><i class="b"></i></span><span class="chances"></span>`;
    row.querySelector('.score').textContent = evalText(ev);
    row.querySelector('.depth').textContent = `depth ${info.depth}${info.seldepth ? `/${info.seldepth}` : ''}`;
    const bar = row.querySelector('.wdl');
    if (wdl) {
      const [w, d, l] = wdl;
      bar.querySelector('.w').style.width = `${w / 10}%`;
      bar.querySelector('.d').style.width = `${d / 10}%`;
      bar.querySelector('.b').style.width = `${l / 10}%`;
      bar.title = `White wins ${w / 10}%, draw ${d / 10}%, Black wins ${l / 10}%`;
      const chances = row.querySelector('.chances');
      chances.textContent = [w, d, l].map(x => Math.round(x / 10)).join(' · ');
      chances.title = 'White wins · draw · Black wins, in %';
    } else bar.hidden = true;
    row.pv = info.pv;
    clickableLine(row, pos, info.pv, a.game.chess960, 'engine');
    rows.push(row);
  });
  const first = a.lines[0];
  const summary = document.createElement('p');
  summary.className = 'line-note';
  if (first) summary.textContent = `${state.engine.name}: depth ${first.depth}, ${Math.round((first.nodes || 0) / 1000)}k nodes, ${Math.round((first.nps || 0) / 1000)}k nodes/s`;
  box.replaceChildren(...rows, summary);
}

// A click on a move of a line plays the line up to it. The lines are drawn again as the
// engine finds more, and a click whose button went down on a move drawn over before it came
// up is no click for the browser: so the move is taken where the button went down, and
// played where it comes up within the same box.
let pressed = null;
function pressLine(event) {
  const move = event.target.closest('.pv-move');
  if (!move) return (pressed = null);
  const a = state.analysis;
  const kind = move.dataset.kind;
  const k = Number(move.dataset.k);
  const texts = kind === 'engine' ? move.closest('.line').pv : a.node.parent?.best;
  const from = kind === 'engine' ? a.node : a.node.parent;
  pressed = texts && from ? { from, texts: texts.slice(0, k + 1), at: now() } : null;
}
function clickLine() {
  const a = state.analysis;
  if (!pressed || now() - pressed.at > 1500 || state.mode !== 'analyse' || !a.game.contains(pressed.from)) return;
  const { from, texts } = pressed;
  pressed = null;
  const node = a.game.playLine(texts, from);
  if (node === from) return;
  goTo(node, { sound: true });
}
for (const id of ['lines', 'mark-note']) {
  $(id).addEventListener('pointerdown', pressLine);
  $(id).addEventListener('pointerup', clickLine);
}

// The best line's first move as an arrow for each line, and on a move a review marked, the
// better move there.
function arrows() {
  const a = state.analysis;
  const node = a.node;
  const pos = node.pos;
  const chess960 = a.game.chess960;
  const shapes = [];
  const arrow = (from, text, brush, width) => {
    const move = moveFromEngineText(from, text, chess960);
    if (!move) return;
    let [orig, dest] = chessgroundMove(move);
    if (!chess960 && text.length >= 4) dest = text.slice(2, 4);
    shapes.push({ orig, dest, brush, modifiers: { lineWidth: width } });
  };
  if (node.mark && node.parent.best?.length) arrow(node.parent.pos, node.parent.best[0], 'green', 12);
  a.lines.forEach((info, i) => info && arrow(pos, info.pv[0], i === 0 ? 'paleGreen' : 'paleBlue', i === 0 ? 10 : 7));
  return shapes.reverse();
}

function goTo(node, { sound: withSound = false } = {}) {
  const a = state.analysis;
  if (node === a.node) return;
  const forward = node.parent === a.node;
  a.node = node;
  if (withSound || forward) moveSound(node, !!a.game.outcome(node) && forward);
  drawBoard();
  analyse();
}

function analysisMove(move) {
  const a = state.analysis;
  goTo(a.game.play(move, a.node), { sound: true });
}

function step(which) {
  if (state.mode !== 'analyse') return;
  const a = state.analysis;
  const node = a.node;
  const to = {
    first: a.game.root,
    back: node.parent || node,
    forward: node.children[0] || node,
    last: a.game.end(node),
  }[which];
  if (to) goTo(to);
}

function load(text) {
  text = text.trim();
  if (!text) return;
  const looksLikeFen = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7}(\s|$)/.test(text);
  if (looksLikeFen) {
    const { pos, error } = positionFromFen(text);
    if (error) return say(error, 'error');
    const game = new Game(fenOf(pos), $('chess960').checked || needsChess960(pos));
    setAnalysisGame(game, game.root);
    return say('Position loaded.');
  }
  const { game, headers, error } = gameFromPgn(text);
  if (error && !game) return say(error, 'error');
  setAnalysisGame(game, game.end(), headers);
  say(error || `Game loaded: ${game.length} moves${hasVariations(game) ? ', with variations' : ''}.`, error ? 'error' : '');
}

const hasVariations = game => [...game.byId.values()].some(n => n.children.length > 1);

// The tree's tools for the move on the board.
function promote(all) {
  const a = state.analysis;
  if (reviewing()) return;
  if (all) a.game.makeMainline(a.node);
  else a.game.promote(a.node);
  afterTreeChange();
}

function deleteHere() {
  const a = state.analysis;
  if (reviewing() || !a.node.parent) return;
  a.node = a.game.remove(a.node);
  afterTreeChange();
  analyse();
}

// A change of the main line drops the review's marks (they belong to the line reviewed).
function afterTreeChange() {
  const r = state.review;
  if (r && !r.running && r.nodes.slice(1).some(n => !state.analysis.game.isMainline(n) || !state.analysis.game.contains(n))) {
    clearReview(state.analysis.game);
    state.review = null;
    drawReview();
  }
  drawBoard();
}

// ---------------------------------------------------------------------------------------
// Evaluation gauge and graph.

// The evaluation of the position on the board: the engine's first line now, else a review's
// or the PGN's, else the result on the board.
function currentEval() {
  const a = state.analysis;
  const node = a.node;
  const info = a.lines[0];
  if (info) return evalFromInfo(info, node.pos.turn);
  const outcome = a.game.outcome(node);
  if (outcome) return evalOfOutcome(outcome);
  return node.eval || null;
}

// The score at the end of the gauge of the side ahead, so without its sign: 0.4, M3, 1-0.
function gaugeText(ev) {
  if (ev.result) return ev.result === '1/2-1/2' ? '½' : ev.result;
  if ('mate' in ev) return `M${Math.abs(ev.mate)}`;
  return (Math.abs(ev.cp) / 100).toFixed(1);
}

function drawGauge() {
  const gauge = $('gauge');
  if (state.mode !== 'analyse') return;
  const ev = currentEval();
  const share = ev ? whiteShare(ev) : 0.5;
  const percent = Math.round(share * 1000) / 10;
  gauge.querySelector('.white').style.height = `${percent}%`;
  gauge.classList.toggle('flipped', state.orientation === 'black');
  const label = gauge.querySelector('.label');
  label.textContent = ev ? gaugeText(ev) : '';
  label.classList.toggle('on-white', share >= 0.5);
  gauge.dataset.share = share.toFixed(3);
  gauge.setAttribute('aria-valuenow', String(Math.round(share * 100)));
  gauge.title = ev ? `${evalText(ev)}: White's expected score ${Math.round(share * 100)} %` : 'No evaluation yet';
}

// The main line's index of the position on the board, or of the move its variation left the
// main line after.
function mainlineIndex(game, node) {
  let n = node;
  while (n.parent && !game.isMainline(n)) n = n.parent;
  return n.ply - game.root.ply;
}

function drawGraph() {
  if (state.mode !== 'analyse') return;
  const a = state.analysis;
  const nodes = [a.game.root, ...a.game.mainline()];
  renderGraph($('graph'), nodes, mainlineIndex(a.game, a.node));
}
new ResizeObserver(() => drawGraph()).observe($('graph'));
$('graph').addEventListener('click', event => {
  const a = state.analysis;
  const nodes = [a.game.root, ...a.game.mainline()];
  goTo(nodes[graphIndex($('graph'), nodes.length, event.clientX)]);
});

// ---------------------------------------------------------------------------------------
// Review.

function clearReview(game) {
  for (const node of game.byId.values()) {
    delete node.mark;
    delete node.best;
  }
}

function cancelReview() {
  const r = state.review;
  if (!r?.running) return;
  r.running = false;
  r.cancelled = true;
  state.engine?.stop();
}

async function review() {
  const a = state.analysis;
  const engine = state.engine;
  if (!engine || reviewing()) return;
  const game = a.game;
  const nodes = [game.root, ...game.mainline()];
  if (nodes.length < 2) return say('There is no move to review.', 'error');
  const limit = $('review-limit').value;
  const r = { game, nodes, done: 0, running: true, began: now(), limit };
  clearReview(game);
  state.review = r;
  a.token++;
  engine.stop();
  drawReview();
  drawLines('The engine is reviewing the game; its lines come back after the review.');
  drawBoard();
  engineOptions(game.chess960, 'review');
  await engine.newGame();
  // Each position searched, and where the game went on with another move than the engine's
  // best, that move searched from the same position as deep: its loss is then measured
  // within one search's view, not across two positions' searches, whose scores differ
  // by more than the move's worth at a modest depth.
  const search = async (node, go) => {
    let last = null;
    const answer = await engine.run(game.positionCommand(node), go, info => {
      if (info.pv && info.score && !info.bound) last = info;
    });
    return state.review !== r || !r.running || answer.stopped ? undefined : last;
  };
  const played = new Map();
  for (const [i, node] of nodes.entries()) {
    if (state.review !== r || !r.running || state.engine !== engine) return;
    const outcome = game.outcome(node);
    if (outcome || !node.pos.hasDests()) {
      node.eval = evalOfOutcome(outcome);
      node.best = null;
    } else {
      const best = await search(node, `go ${limit}`);
      if (best === undefined) return;
      if (best) {
        node.eval = evalFromInfo(best, node.pos.turn);
        node.best = best.pv;
        const next = nodes[i + 1];
        if (next && next.text !== best.pv[0] && !onlyMove(node.pos)) {
          const time = limit.startsWith('movetime') ? ` ${limit}` : '';
          const own = await search(node, `go depth ${best.depth}${time} searchmoves ${next.text}`);
          if (own === undefined) return;
          if (own) played.set(next, evalFromInfo(own, node.pos.turn));
        }
      }
    }
    r.done++;
    drawReviewProgress();
    drawGraph();
  }
  r.running = false;
  r.seconds = (now() - r.began) / 1000;
  const judged = judge(
    nodes.map(n => ({ ev: n.eval, turn: n.pos.turn, best: n.best?.[0] ?? null })),
    nodes.slice(1).map(n => ({ text: n.text, ev: played.get(n) })),
  );
  r.sides = judged.sides;
  judged.moves.forEach(({ loss, mark, after }, i) => {
    const node = nodes[i + 1];
    if (!mark) return;
    const before = node.parent;
    const better = before.best?.length ? sanMoves(before.pos, before.best.slice(0, 1), game.chess960)[0]?.san : null;
    const from = shareFor(before.eval, before.pos.turn);
    node.mark = {
      kind: mark,
      nag: MARKS[mark].nag,
      loss,
      from,
      line: before.best?.slice(0, 10) || [],
      text: `(${pgnEval(before.eval)} → ${pgnEval(after)}) ${MARKS[mark].name}.${better ? ` ${better} was best.` : ''}`,
    };
  });
  const headers = a.headers || defaultAnalysisHeaders();
  headers.set('Annotator', `${engine.name}, ${limit.replace('movetime ', '').replace(/^(\d+)$/, '$1 ms')} a position`);
  a.headers = headers;
  drawReview();
  drawBoard();
  analyse();
  say(`Review done: ${countMarks(r)} in ${r.seconds.toFixed(1)} s.`);
}

const onlyMove = pos => {
  let count = 0;
  for (const dests of pos.allDests().values()) count += dests.size();
  return count === 1;
};

const pgnEval = ev => (ev.result ? ev.result : evalText(ev).replace('−', '-').replace(/^\+/, ''));

function countMarks(r) {
  const n = kind => r.sides.white[kind] + r.sides.black[kind];
  const words = [['blunder', 'blunder', 'blunders'], ['mistake', 'mistake', 'mistakes'], ['inaccuracy', 'inaccuracy', 'inaccuracies']]
    .map(([kind, one, many]) => `${n(kind)} ${n(kind) === 1 ? one : many}`);
  return words.join(', ');
}

function drawReviewProgress() {
  const r = state.review;
  $('review-bar').max = r.nodes.length;
  $('review-bar').value = r.done;
  $('review-count').textContent = `${r.done} / ${r.nodes.length} positions`;
}

function drawReview() {
  const r = state.review;
  const running = !!r?.running;
  $('review').disabled = running || !state.analysis.game.root.children.length;
  $('review-limit').disabled = running;
  $('review-progress').hidden = !running;
  if (running) drawReviewProgress();
  const done = r && !r.running && r.sides;
  $('review-result').hidden = !done;
  if (!done) return;
  const headers = state.analysis.headers;
  for (const color of ['white', 'black']) {
    const row = $('review-summary').querySelector(`tr[data-side=${color}]`);
    const name = headers?.get(COLOR_NAME[color]);
    row.querySelector('.name').textContent = name && name !== '?' ? name : COLOR_NAME[color];
    const side = r.sides[color];
    row.querySelector('.accuracy').textContent = side.accuracy === null ? '–' : `${Math.round(side.accuracy)} %`;
    for (const kind of ['inaccuracy', 'mistake', 'blunder']) row.querySelector(`.${kind}`).textContent = side[kind];
  }
  const limit = r.limit.startsWith('depth') ? r.limit : `${Number(r.limit.split(' ')[1]) / 1000} s`;
  $('review-note').textContent = `${r.nodes.length} positions at ${limit} each in ${r.seconds.toFixed(1)} s. ` +
    `Marks: the mover's expected score fell by ${THRESHOLDS.inaccuracy} (?!), ${THRESHOLDS.mistake} (?) or ${THRESHOLDS.blunder} (??) or more.`;
}

// The marked moves of the main line, in order.
const markedNodes = () => state.analysis.game.mainline().filter(n => n.mark);

function jumpMark(direction) {
  const a = state.analysis;
  const marks = markedNodes();
  const at = mainlineIndex(a.game, a.node);
  const onMainline = a.game.isMainline(a.node);
  const next = direction > 0
    ? marks.find(n => n.ply > at)
    : [...marks].reverse().find(n => n.ply < at || (!onMainline && n.ply === at));
  if (next) goTo(next);
}

function drawMarkNote() {
  const box = $('mark-note');
  const node = state.analysis.node;
  const mark = state.mode === 'analyse' && node.mark;
  box.hidden = !mark;
  if (!mark) return;
  const before = node.parent;
  const number = `${before.pos.fullmoves}${before.pos.turn === 'white' ? '.' : '...'}`;
  const head = document.createElement('p');
  head.className = `mark-head ${mark.kind}`;
  head.textContent = `${number} ${node.san}${MARKS[mark.kind].glyph} ${MARKS[mark.kind].name}: ` +
    `${COLOR_NAME[before.pos.turn]}'s expected score fell from ${Math.round(mark.from * 100)} % to ${Math.round((mark.from - mark.loss) * 100)} %.`;
  const parts = [head];
  if (before.best?.length) {
    const better = document.createElement('p');
    better.className = 'better';
    better.append('Better: ');
    clickableLine(better, before.pos, before.best, state.analysis.game.chess960, 'better');
    parts.push(better);
  }
  box.replaceChildren(...parts);
}

// ---------------------------------------------------------------------------------------
// Moves, PGN, status.

function drawMoves() {
  const { game, node } = current();
  const list = $('moves');
  renderMoves(list, game, state.mode === 'play' ? null : node);
  const now = list.querySelector('.current') || (state.mode === 'play' ? list.lastElementChild : null);
  if (now) {
    // Scrolls the list alone, not the page (the list is the offset parent of its rows).
    const top = now.offsetTop;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + now.offsetHeight > list.scrollTop + list.clientHeight) list.scrollTop = top + now.offsetHeight - list.clientHeight;
  }
}

const defaultAnalysisHeaders = () => new Map([['Event', 'Analysis'], ['Site', location.host || 'quenfel web page'], ['Date', pgnDate(new Date())]]);

// The headers of the game played (with its result once it has one).
function playHeaders() {
  const p = state.play;
  const you = 'You';
  const headers = new Map([
    ['Event', 'Game against quenfel'],
    ['Site', location.host || 'quenfel web page'],
    ['Date', pgnDate(p.date || new Date())],
    ['Round', '-'],
    ['White', p.player === 'white' ? you : engineName()],
    ['Black', p.player === 'black' ? you : engineName()],
  ]);
  if (p.tc.kind === 'clock') headers.set('TimeControl', `${p.tc.base / 1000}+${p.tc.inc / 1000}`);
  if (p.outcome) headers.set('Result', p.outcome.result);
  if (p.outcome?.termination) headers.set('Termination', p.outcome.termination);
  return headers;
}

function pgnText() {
  if (state.mode === 'play') {
    const p = state.play;
    return p.game.pgn([...playHeaders()].filter(([k]) => k !== 'Result' && k !== 'Termination'), p.outcome);
  }
  const a = state.analysis;
  const headers = [...(a.headers || defaultAnalysisHeaders())].filter(([k]) => !['Result', 'SetUp', 'FEN', 'Variant'].includes(k));
  // The result on the board, else the one the game came with (a resignation, a flag).
  const given = a.headers?.get('Result');
  const outcome = a.game.outcome() || (['1-0', '0-1', '1/2-1/2'].includes(given) ? { result: given } : null);
  return a.game.pgn(headers, outcome);
}

const pgnDate = d => `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;

function drawPgn() {
  $('pgn').value = pgnText();
  $('fen').value = fenOf(current().node.pos);
}

function drawButtons() {
  const p = state.play;
  $('takeback').disabled = !takebackPlies();
  $('resign').disabled = !p.started || !!p.outcome;
  for (const b of document.querySelectorAll('#nav [data-step]')) b.hidden = state.mode !== 'analyse';
  const a = state.analysis;
  const inVariation = !a.game.isMainline(a.node);
  $('promote').disabled = !inVariation || reviewing();
  $('mainline').disabled = !inVariation || reviewing();
  $('delete').disabled = !a.node.parent || reviewing();
  $('tree-tools').hidden = a.game.root.children.length === 0;
  if (!reviewing()) $('review').disabled = a.game.root.children.length === 0;
  const marks = state.mode === 'analyse' ? markedNodes() : [];
  const at = mainlineIndex(a.game, a.node);
  $('prev-mark').disabled = !marks.some(n => n.ply < at || (inVariation && n.ply === at));
  $('next-mark').disabled = !marks.some(n => n.ply > at);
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

// Copies text; where the clipboard is refused, through the selection of its field, without
// scrolling the page to it. The button says that it copied (the status line keeps its words).
async function copy(text, field, button) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const box = $(field);
    box.focus({ preventScroll: true });
    box.select();
    document.execCommand('copy');
    box.setSelectionRange(0, 0);
    box.blur();
  }
  const b = $(button);
  b.dataset.label ??= b.textContent;
  b.textContent = 'Copied ✓';
  clearTimeout(b.copiedTimer);
  b.copiedTimer = setTimeout(() => (b.textContent = b.dataset.label), 1500);
}

function downloadPgn() {
  const blob = new Blob([pgnText()], { type: 'application/x-chess-pgn' });
  const link = document.createElement('a');
  const d = new Date();
  link.href = URL.createObjectURL(blob);
  link.download = `quenfel-${pgnDate(d).replaceAll('.', '')}-${String(d.getHours()).padStart(2, '0')}${String(d.getMinutes()).padStart(2, '0')}.pgn`;
  link.hidden = true;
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
      state.analysis.node = state.analysis.game.end();
      state.analysis.loaded = true;
      $('chess960').checked = state.analysis.game.chess960;
    }
  } else cancelReview();
  state.mode = mode;
  $('tab-play').setAttribute('aria-selected', mode === 'play');
  $('tab-analyse').setAttribute('aria-selected', mode === 'analyse');
  document.body.dataset.mode = mode;
  if (mode === 'play') {
    state.analysis.token++;
    state.engine?.stop();
    resumePlay();
    say('');
  } else say('');
  drawReview();
  drawBoard();
  if (mode === 'play') continuePlay();
  else analyse();
}

function showElo() {
  $('elo-value').textContent = $('elo').value;
  $('elo-label').classList.toggle('off', $('strength').value !== 'limited');
}

function drawSound() {
  const muted = sound.isMuted();
  const button = $('sound');
  button.setAttribute('aria-pressed', String(muted));
  button.setAttribute('aria-label', muted ? 'Sounds are muted: turn them on' : 'Mute the sounds');
  button.title = muted ? 'Sounds: muted (click to turn them on)' : 'Sounds: on (click to mute)';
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
  const game = copyGame(state.play.game);
  setAnalysisGame(game, game.end(), playHeaders());
});
$('play-from-here').addEventListener('click', () => {
  const a = state.analysis;
  const pos = a.node.pos;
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
$('multipv').addEventListener('change', () => {
  state.multipv = Number($('multipv').value);
  analyse();
});
$('chess960').addEventListener('change', () => {
  state.analysis.game.setChess960($('chess960').checked);
  drawBoard();
  analyse();
});
$('load').addEventListener('click', () => load($('load-text').value));
$('load-960').addEventListener('click', () => {
  const n = Math.floor(Math.random() * 960);
  const game = new Game(chess960Fen(n), true);
  setAnalysisGame(game, game.root);
  say(`Chess960 start position ${n}.`);
});
$('moves').addEventListener('click', event => {
  const button = event.target.closest('button.move');
  if (!button) return;
  if (state.mode !== 'analyse') {
    const ply = Number(button.dataset.ply);
    setMode('analyse');
    const game = copyGame(state.play.game);
    setAnalysisGame(game, game.nodeAt(ply));
  } else {
    const node = state.analysis.game.byId.get(Number(button.dataset.id));
    if (node) goTo(node);
  }
});
$('promote').addEventListener('click', () => promote(false));
$('mainline').addEventListener('click', () => promote(true));
$('delete').addEventListener('click', deleteHere);
$('review').addEventListener('click', review);
$('review-cancel').addEventListener('click', () => {
  cancelReview();
  drawReview();
  drawBoard();
  analyse();
  say('Review cancelled.');
});
$('prev-mark').addEventListener('click', () => jumpMark(-1));
$('next-mark').addEventListener('click', () => jumpMark(1));
$('nav').addEventListener('click', event => {
  const which = event.target.closest('[data-step]')?.dataset.step;
  if (which) step(which);
});
document.addEventListener('keydown', event => {
  if (event.target.closest('input, textarea, select') || state.mode !== 'analyse') return;
  const which = { ArrowLeft: 'back', ArrowRight: 'forward', Home: 'first', End: 'last' }[event.key];
  if (!which) return;
  event.preventDefault();
  step(which);
});
$('copy-pgn').addEventListener('click', () => copy(pgnText(), 'pgn', 'copy-pgn'));
$('copy-fen').addEventListener('click', () => copy(fenOf(current().node.pos), 'fen', 'copy-fen'));
$('download-pgn').addEventListener('click', downloadPgn);
$('sound').addEventListener('click', () => {
  sound.setMuted(!sound.isMuted());
  drawSound();
});
$('engine-reload').addEventListener('click', () => location.reload());
// The test hook and a window for the curious: what the sounds played.
self.quenfelSounds = sound.played;

// Offline: the service worker keeps the page, its script and the engine.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

showElo();
drawSound();
drawBoard();
status();
startEngine($('program').value);
