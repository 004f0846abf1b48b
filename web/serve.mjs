// A small static server for the built page (web/dist), for development and the tests. It
// sends the headers that make the page cross-origin isolated, so that the engine can run
// threads (SharedArrayBuffer):
//   Cross-Origin-Opener-Policy: same-origin
//   Cross-Origin-Embedder-Policy: require-corp
// With --no-isolation it leaves them out, as a plain host would: the engine then has one
// thread.
//
//   node serve.mjs [--dir DIR] [--port 8080] [--host 127.0.0.1] [--no-isolation]
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Resolves with the listening server; its address() gives the port.
export function serve({ dir = join(here, 'dist'), port = 8080, host = '127.0.0.1', isolation = true } = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    const headers = {
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
      'Cross-Origin-Resource-Policy': 'same-origin',
      ...(isolation ? ISOLATION_HEADERS : {}),
    };
    const fail = (code, text) => {
      res.writeHead(code, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(`${text}\n`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return fail(405, 'Method not allowed');
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return fail(400, 'Bad request');
    }
    if (path.includes('\0')) return fail(400, 'Bad request');
    let file = resolve(root, `.${path}`);
    if (file !== root && !file.startsWith(root + sep)) return fail(403, 'Forbidden');
    let stat;
    try {
      stat = statSync(file);
      if (stat.isDirectory()) {
        file = join(file, 'index.html');
        stat = statSync(file);
      }
    } catch {
      return fail(404, 'Not found');
    }
    if (!stat.isFile()) return fail(404, 'Not found');
    res.writeHead(200, {
      ...headers,
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
    });
    if (req.method === 'HEAD') return res.end();
    createReadStream(file).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolveListen(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({
    options: {
      dir: { type: 'string', default: join(here, 'dist') },
      port: { type: 'string', default: '8080' },
      host: { type: 'string', default: '127.0.0.1' },
      'no-isolation': { type: 'boolean', default: false },
    },
  });
  const isolation = !values['no-isolation'];
  const server = await serve({ dir: values.dir, port: Number(values.port), host: values.host, isolation });
  const { port } = server.address();
  console.log(`serving ${values.dir} at http://${values.host === '0.0.0.0' ? 'localhost' : values.host}:${port}/ ` +
    (isolation ? '(cross-origin isolated: threads)' : '(not isolated: one thread)'));
}
