// The bin entries: the program under this Node.js, with the arguments and standard streams
// it was given (npx quenfel64 is the UCI program, npx quenfel64 bench its bench).
'use strict';
const { spawn } = require('node:child_process');
const path = require('node:path');

module.exports = function run(program) {
  const file = path.join(__dirname, '..', 'engines', `${program}.js`);
  const child = spawn(process.execPath, [file, ...process.argv.slice(2)], { stdio: 'inherit' });
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => child.kill(signal));
  child.on('close', (code, signal) => {
    if (signal) {
      // Ended by a signal: so is this process, as a shell expects.
      process.removeAllListeners(signal);
      process.kill(process.pid, signal);
    }
    else process.exit(code ?? 1);
  });
};
