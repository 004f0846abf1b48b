// Builds the page into a folder of static files (web/dist by default):
//   index.html, app.js, app.css, sw.js and engine/ (the WebAssembly engine's files).
//
//   node build.mjs [--engine DIR] [--out DIR]
//
// --engine: where the WebAssembly build is (default ../build-wasm, see README).
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    engine: { type: 'string', default: resolve(here, '../build-wasm') },
    out: { type: 'string', default: resolve(here, 'dist') },
  },
});
const out = resolve(args.out);
const engineOut = join(out, 'engine');

// The engine's files: each program's .js and .wasm, and the worker files its threads start.
const ENGINE_FILE = /^quenfel(32|64)\b.*\.(js|wasm)$/;

function engineFiles() {
  const dir = resolve(args.engine);
  const files = existsSync(dir) ? readdirSync(dir).filter(f => ENGINE_FILE.test(f) && statSync(join(dir, f)).isFile()) : [];
  for (const program of ['quenfel32', 'quenfel64']) {
    if (!files.includes(`${program}.js`) || !files.includes(`${program}.wasm`))
      throw new Error(`${program}.js and ${program}.wasm are not in ${dir}: build the WebAssembly engine first (README), or pass --engine DIR`);
  }
  return files.map(f => join(dir, f));
}

rmSync(out, { recursive: true, force: true });
mkdirSync(engineOut, { recursive: true });

await build({
  entryPoints: [
    { in: join(here, 'src/main.js'), out: 'app' },
    { in: join(here, 'src/style.css'), out: 'app' },
  ],
  outdir: out,
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['chrome100', 'firefox100', 'safari15'],
  sourcemap: false,
  logLevel: 'warning',
});
copyFileSync(join(here, 'src/index.html'), join(out, 'index.html'));

for (const file of engineFiles()) copyFileSync(file, join(engineOut, file.split('/').pop()));

// The service worker, with every file of the build and a version from their contents.
const files = [];
const walk = dir => {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else files.push(relative(out, path));
  }
};
walk(out);
const hash = createHash('sha256');
for (const file of files) hash.update(file).update(readFileSync(join(out, file)));
const list = ['./', ...files];
writeFileSync(join(out, 'sw.js'), readFileSync(join(here, 'src/sw.js'), 'utf8')
  .replace('__VERSION__', hash.digest('hex').slice(0, 16))
  .replace('__FILES__', JSON.stringify(list)));

const size = file => statSync(join(out, file)).size;
const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB`;
const group = test => files.filter(test).reduce((sum, f) => sum + size(f), 0);
console.log(`web page built in ${relative(process.cwd(), out) || '.'}: ` +
  `HTML ${kib(size('index.html'))}, JS ${kib(size('app.js'))}, CSS ${kib(size('app.css'))}, ` +
  `engine JS ${kib(group(f => f.startsWith('engine/') && f.endsWith('.js')))}, ` +
  `engine wasm ${kib(group(f => f.endsWith('.wasm')))}`);
