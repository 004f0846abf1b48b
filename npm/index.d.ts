// The quenfel engines as WebAssembly: in a Web Worker (browsers) or in a child process
// (Node.js). Each engine speaks UCI: send lines, read lines.

/** The two programs: quenfel64 (bitboards, the faster) and quenfel32 (mailbox, MultiPV). */
export type Program = 'quenfel32' | 'quenfel64';

export interface EngineOptions {
  /** Which program; quenfel64 unless given. */
  program?: Program;
  /**
   * The threaded form (Threads up to 4) or the one-thread form. 'auto' (the default): threads
   * under Node.js, and in a browser where the page is cross-origin isolated. true in a page
   * that is not isolated throws.
   */
  threads?: boolean | 'auto';
  /**
   * Browsers: the address of the folder that holds the package's engines/ files (resolved
   * against the page), when it is not ./engines/ beside this module (or beside the bundle
   * made of it).
   */
  engineUrl?: string | URL;
  /** Called with every line the engine writes, from the start on. */
  onLine?: (line: string) => void;
}

export interface Engine extends AsyncIterable<string> {
  readonly program: Program;
  /** Whether the threaded form runs. */
  readonly threaded: boolean;
  /** Node.js only: the exit status, once the engine has ended. */
  readonly exited?: Promise<number>;
  /** Sends one line of UCI (without a newline), e.g. "position startpos" or "go depth 10". */
  send(line: string): void;
  /** Calls the listener with each line the engine writes; returns what stops that. */
  onLine(listener: (line: string) => void): () => void;
  /** The lines the engine writes from now on, until it ends; also `for await (const line of engine)`. */
  lines(): AsyncIterableIterator<string>;
  /**
   * The first line from now on that starts with the given text (or passes the test), e.g.
   * `await engine.waitFor('bestmove')`; rejects when the engine ends first.
   */
  waitFor(test: string | ((line: string) => boolean)): Promise<string>;
  /**
   * Sends quit and ends the engine. Node.js: resolves with its exit status. Browsers: the
   * worker is ended after `grace` milliseconds (250 by default), time for its last lines.
   */
  quit(options?: { grace?: number }): Promise<number | void>;
}

/** Starts an engine. */
export function startEngine(options?: EngineOptions): Engine;

/** Node.js only: the path of a program's file, for `node PATH` or a GUI. */
export function enginePath(program?: Program, threads?: boolean): string;
