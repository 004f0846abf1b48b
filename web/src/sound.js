// The page's sounds, made here with the Web Audio API (no sound files): a move, a capture, a
// check and the end of a game. The audio starts at the first sound after a click or a key
// (browsers allow it no earlier); muted, nothing is played. Each sound played is counted in
// `played`, by name.

const KEY = 'quenfel-muted';
let context = null;
let muted = false;
try {
  muted = localStorage.getItem(KEY) === '1';
} catch {}

export const played = { move: 0, capture: 0, check: 0, end: 0 };

export const isMuted = () => muted;

export function setMuted(value) {
  muted = value;
  try {
    localStorage.setItem(KEY, value ? '1' : '0');
  } catch {}
}

function audio() {
  if (!context) {
    const Context = self.AudioContext || self.webkitAudioContext;
    if (!Context) return null;
    context = new Context();
  }
  if (context.state === 'suspended') context.resume().catch(() => {});
  return context;
}

// A knock of wood: a short burst of noise through a band-pass filter, over a low thud.
function knock(ctx, at, { pitch = 1, gain = 0.5 } = {}) {
  const length = Math.floor(ctx.sampleRate * 0.06);
  const buffer = ctx.createBuffer(1, length, ctx.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < length; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / length) ** 3;
  const noise = ctx.createBufferSource();
  noise.buffer = buffer;
  const band = ctx.createBiquadFilter();
  band.type = 'bandpass';
  band.frequency.value = 1700 * pitch;
  band.Q.value = 1.4;
  const noiseGain = ctx.createGain();
  noiseGain.gain.value = gain;
  noise.connect(band).connect(noiseGain).connect(ctx.destination);
  noise.start(at);

  const thud = ctx.createOscillator();
  thud.type = 'sine';
  thud.frequency.setValueAtTime(190 * pitch, at);
  thud.frequency.exponentialRampToValueAtTime(90 * pitch, at + 0.08);
  const thudGain = ctx.createGain();
  thudGain.gain.setValueAtTime(gain * 0.9, at);
  thudGain.gain.exponentialRampToValueAtTime(0.001, at + 0.09);
  thud.connect(thudGain).connect(ctx.destination);
  thud.start(at);
  thud.stop(at + 0.1);
}

// A soft bell-like tone.
function tone(ctx, at, frequency, length, gain = 0.18, type = 'triangle') {
  const osc = ctx.createOscillator();
  osc.type = type;
  osc.frequency.value = frequency;
  const g = ctx.createGain();
  g.gain.setValueAtTime(0.0001, at);
  g.gain.exponentialRampToValueAtTime(gain, at + 0.012);
  g.gain.exponentialRampToValueAtTime(0.0001, at + length);
  osc.connect(g).connect(ctx.destination);
  osc.start(at);
  osc.stop(at + length + 0.02);
}

const SOUNDS = {
  move: (ctx, t) => knock(ctx, t),
  capture: (ctx, t) => {
    knock(ctx, t, { pitch: 1.25, gain: 0.6 });
    knock(ctx, t + 0.045, { pitch: 0.8, gain: 0.45 });
  },
  check: (ctx, t) => {
    knock(ctx, t, { gain: 0.4 });
    tone(ctx, t + 0.02, 987.8, 0.16);
    tone(ctx, t + 0.12, 1318.5, 0.22);
  },
  end: (ctx, t) => {
    tone(ctx, t, 523.3, 0.5, 0.16);
    tone(ctx, t + 0.14, 659.3, 0.5, 0.16);
    tone(ctx, t + 0.28, 784.0, 0.8, 0.16);
  },
};

export function play(name) {
  if (muted || !SOUNDS[name]) return;
  played[name]++;
  const ctx = audio();
  if (!ctx) return;
  try {
    SOUNDS[name](ctx, ctx.currentTime + 0.01);
  } catch {}
}

// The sound of a move from its SAN: check (or mate) over capture over a plain move.
export const soundOfSan = san => (/[+#]/.test(san) ? 'check' : san.includes('x') ? 'capture' : 'move');
