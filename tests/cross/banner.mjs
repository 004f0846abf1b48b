// The native programs' exact answer to `uci`, line by line, which every build must give.
export function uciBanner(name) {
  const lines = [`id name ${name}`, 'id author Kestamund',
    'option name Hash type spin default 16 min 16 max 512',
    'option name Threads type spin default 1 min 1 max 4'];
  if (name === 'quenfel32') lines.push('option name MultiPV type spin default 1 min 1 max 8');
  lines.push('option name Ponder type check default true', 'option name UCI_Chess960 type check default false',
             'option name Move Overhead type spin default 0 min 0 max 5000', 'option name Clear Hash type button',
             'option name UCI_LimitStrength type check default false',
             'option name UCI_Elo type spin default 1350 min 1350 max 2100',
             'option name UCI_ShowWDL type check default false', 'option name Natural Pace type check default true',
             'uciok');
  return lines;
}
