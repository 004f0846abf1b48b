// The command line of the tools here: a command word, then --key value pairs; --write stands
// alone, and --data may be given several times (o.data holds them in order).
export function parseCommand(argv = process.argv.slice(2)) {
  const o = { data: [] };
  for (let i = 1; i < argv.length; i++) {
    const k = argv[i].replace(/^--/, '');
    if (k === 'write') { o.write = true; continue; }
    const v = argv[++i];
    if (k === 'data') o.data.push(v); else o[k] = v;
  }
  return { command: argv[0], o };
}
