// ELO_TABLE as the source holds it (src/search/strength.h): its (elo, level) pairs, and the
// level of an Elo as the engine interpolates it.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const STRENGTH_SOURCE = join(dirname(fileURLToPath(import.meta.url)), '../../src/search/strength.h');

// The (elo, level) pairs of ELO_TABLE in the text of the source.
export function readTable(text = readFileSync(STRENGTH_SOURCE, 'utf8')) {
  const block = /ELO_TABLE\[\] = \{([\s\S]*?)\};/.exec(text);
  if (!block) throw new Error('no ELO_TABLE in the source');
  return [...block[1].matchAll(/\{\s*(\d+)\s*,\s*(\d+)\s*\}/g)].map(m => ({ elo: +m[1], level: +m[2] }));
}

// level_of_elo: linear between two entries (rounded towards zero), the ends beyond them.
export function levelOf(table, elo) {
  if (elo <= table[0].elo) return table[0].level;
  for (let i = 1; i < table.length; i++)
    if (elo <= table[i].elo) {
      const a = table[i - 1], b = table[i];
      return a.level + Math.trunc((b.level - a.level) * (elo - a.elo) / (b.elo - a.elo));
    }
  return table[table.length - 1].level;
}

// The rows of JSON-lines files, in order.
export function readRows(files) {
  const rows = [];
  for (const f of files)
    for (const line of readFileSync(f, 'utf8').split('\n')) if (line.trim()) rows.push(JSON.parse(line));
  return rows;
}

// The nodes and noise of a level, as strength_of_level in the source makes them (the fit's
// shape only: the levels themselves are the engine's).
export const LEVEL_MAX = 2000;
export function strengthOfLevel(level) {
  const l = Math.min(LEVEL_MAX, Math.max(0, Math.trunc(level)));
  const low = 32 * 2 ** Math.trunc(l / 125);
  return { nodes: low + Math.trunc(low * (l % 125) / 125), noise: l >= 1000 ? 0 : Math.trunc(300 * (1000 - l) / 1000) };
}
