// Reading quenfel's UCI lines: the options of its `uci` answer and its `info` lines.

// `option name Move Overhead type spin default 0 min 0 max 5000` -> { name, type, default, min, max }
export function parseOption(line) {
  const m = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!m) return null;
  const option = { name: m[1], type: m[2] };
  const rest = m[3];
  const def = /\bdefault (.*?)(?= min | max | var |$)/.exec(rest);
  if (def) option.default = def[1];
  const min = / min (-?\d+)/.exec(rest);
  const max = / max (-?\d+)/.exec(rest);
  if (min) option.min = Number(min[1]);
  if (max) option.max = Number(max[1]);
  return option;
}

const NUMBERS = new Set(['depth', 'seldepth', 'multipv', 'time', 'nodes', 'nps', 'hashfull', 'currmovenumber']);

// An `info` line as an object: numbers by name, `score` as { cp } or { mate }, `wdl` as
// [win, draw, loss] per mille for the side to move, `pv` as a list of moves, `string` as text.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (NUMBERS.has(word)) info[word] = Number(words[++i]);
    else if (word === 'score') {
      const kind = words[++i];
      const value = Number(words[++i]);
      if (kind === 'cp' || kind === 'mate') info.score = { [kind]: value };
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (word === 'wdl') {
      info.wdl = [Number(words[i + 1]), Number(words[i + 2]), Number(words[i + 3])];
      i += 3;
    } else if (word === 'currmove') info.currmove = words[++i];
    else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (word === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
  }
  return info;
}
