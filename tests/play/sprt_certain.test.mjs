// match.mjs --sprt on a pair whose result is certain: quenfel64 at full strength against
// itself at UCI_Elo 1350 (some 700 Elo apart) must end with "H1 accepted" for H1 "200 Elo
// stronger", within a few dozen games. A node count per move keeps the games short and the
// same on a busy machine. The engine: QUENFEL64 in the environment.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const match = join(dirname(fileURLToPath(import.meta.url)), '../../tools/play/match.mjs');
const engine = process.env.QUENFEL64;

test('full strength against UCI_Elo 1350: H1 accepted', { skip: !engine && 'QUENFEL64 not set' }, () => {
  const run = spawnSync(process.execPath, [match, '--a', engine, '--b', engine,
    '--bopt', 'UCI_LimitStrength=true', '--bopt', 'UCI_Elo=1350',
    '--nodes', '3000', '--conc', '2', '--games', '60', '--seed', '7', '--sprt', '0', '200'], { encoding: 'utf8' });
  const lines = run.stdout.trim().split('\n');
  const last = lines[lines.length - 1];
  assert.equal(run.status, 0, `exit status ${run.status}\n${run.stdout}\n${run.stderr}`);
  const m = /^H1 accepted: LLR (\d+\.\d+) \(bounds (-\d+\.\d+), (\d+\.\d+); elo0 0, elo1 200\), (\d+) games, pairs \[LL LD DD WD WW\]( \d+){5}$/.exec(last);
  assert.ok(m, `last line: ${last}`);
  const [llr, lower, upper, games] = m.slice(1, 5).map(Number);
  assert.deepEqual([lower, upper], [-2.94, 2.94]);
  assert.ok(llr >= upper, `LLR ${llr} below the upper bound`);
  assert.ok(games >= 2 && games % 2 === 0 && games <= 60, `${games} games`);
  // The games counted are as many as the pairs' lines say, and none had a fault.
  assert.equal(lines.filter(l => /^pair \d+: /.test(l)).length, games / 2);
  assert.ok(lines.includes('faults: []'), run.stdout);
});
