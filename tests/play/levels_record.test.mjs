// The strength table and the record of its games (tools/play/levels_measured.jsonl): every
// measurement there was made with the table now in the source (the level of its setting is
// the level the table gives), and the table holds at the points measured. On each program, at
// five settings or more from the bottom of the range to its top, quenfel at UCI_Elo X scored
// 43-57 % (within about 50 Elo) over 200 games or more against Stockfish at UCI_Elo X at the
// clock the table is measured at, 10 s + 0.1 s. A table changed without measuring it again
// fails here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { levelOf, readRows, readTable } from '../../tools/play/table.mjs';

const record = join(dirname(fileURLToPath(import.meta.url)), '../../tools/play/levels_measured.jsonl');
const table = readTable();
const rows = readRows([record]);
const bottom = table[0].elo, top = table[table.length - 1].elo;

test('every measurement in the record was made with the table in the source', () => {
  for (const r of rows) {
    assert.ok(Number.isFinite(+r.setting), `a setting of the range: ${JSON.stringify(r)}`);
    assert.equal(r.level, levelOf(table, +r.setting), `${r.engine} at ${r.setting} measured at level ${r.level}`);
  }
});

for (const program of ['quenfel32', 'quenfel64']) {
  test(`${program} scores 43-57 % against Stockfish's level of the same number, over 200 games a point`, () => {
    const bySetting = new Map();
    for (const r of rows.filter(r => r.engine === program && r.tc === '10000+100'))
      for (const x of r.results.filter(x => x.opponent === +r.setting)) {
        const t = bySetting.get(+r.setting) || { wins: 0, draws: 0, losses: 0 };
        t.wins += x.wins; t.draws += x.draws; t.losses += x.losses;
        bySetting.set(+r.setting, t);
      }
    const settings = [...bySetting.keys()].sort((a, b) => a - b);
    assert.ok(settings.length >= 5, `${settings.length} settings measured: ${settings}`);
    assert.equal(settings[0], bottom);
    assert.equal(settings[settings.length - 1], top);
    for (const s of settings) {
      const { wins, draws, losses } = bySetting.get(s);
      const games = wins + draws + losses;
      const score = (wins + draws / 2) / games;
      assert.ok(games >= 200, `${s}: ${games} games`);
      assert.ok(score >= 0.43 && score <= 0.57, `${s}: ${(100 * score).toFixed(1)} % (+${wins} =${draws} -${losses})`);
    }
  });
}
