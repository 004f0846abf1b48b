// The native programs' exact answer to `uci`, line by line, which every build must give: the
// golden answer of each program in tests/data (uci_quenfel32.txt, uci_quenfel64.txt).
import { readFileSync } from 'node:fs';

export function uciBanner(name) {
  const text = readFileSync(new URL(`../data/uci_${name}.txt`, import.meta.url), 'utf8');
  return text.split('\n').slice(0, -1);
}
