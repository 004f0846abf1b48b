#!/usr/bin/env node
// An OpenBench engine file (openbench/NAME.json) against the program it describes:
//   node openbench.mjs FILE PROGRAM
// The build path holds a Makefile; the nps is a positive number; every preset's options
// name options of the program's "uci" answer, with values inside their ranges; every time
// control reads BASE+INC (seconds). Prints one line per fault, or "ok FILE"; exit 1 on any.
import { readFileSync, existsSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [file, program] = process.argv.slice(2);
const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const faults = [];
const engine = JSON.parse(readFileSync(file, 'utf8'));

const uci = spawnSync(program, [], { input: 'uci\nquit\n', encoding: 'utf8' }).stdout || '';
const options = new Map();  // name -> { type, min, max, vars }
for (const line of uci.split('\n')) {
  const m = /^option name (.+?) type (\w+)(.*)$/.exec(line.trim());
  if (!m) continue;
  const min = / min (-?\d+)/.exec(m[3]), max = / max (-?\d+)/.exec(m[3]);
  options.set(m[1], { type: m[2], min: min && +min[1], max: max && +max[1] });
}
if (!options.size) faults.push(`${program} gave no option lines to "uci"`);

if (!(engine.nps > 0)) faults.push(`nps ${engine.nps}`);
if (!engine.build || !existsSync(join(root, engine.build.path, 'Makefile'))) faults.push(`no Makefile in the build path "${engine.build?.path}"`);
if (!engine.build?.compilers?.length || !engine.build?.systems?.length) faults.push('build names no compilers or systems');
for (const [name, preset] of Object.entries(engine.test_presets || {})) {
  for (const key of ['both_options', 'dev_options', 'base_options']) {
    for (const word of (preset[key] || '').split(/\s+/).filter(Boolean)) {
      const [option, value] = word.split('=');
      const o = options.get(option);
      if (!o) faults.push(`${name}: ${option} is no option of ${program}`);
      else if (o.type === 'spin' && !(+value >= o.min && +value <= o.max)) faults.push(`${name}: ${option}=${value} outside ${o.min}..${o.max}`);
    }
  }
  for (const key of ['both_time_control', 'dev_time_control', 'base_time_control']) {
    if (preset[key] !== undefined && !/^\d+(\.\d+)?\+\d+(\.\d+)?$/.test(preset[key])) faults.push(`${name}: time control "${preset[key]}"`);
  }
}
for (const f of faults) console.log(`FAIL ${file}: ${f}`);
if (!faults.length) console.log(`ok   ${file} fits ${program}'s options`);
process.exit(faults.length ? 1 : 0);
