// Chess960 start positions by their standard numbers 0..959 (518 is the standard position):
// the light-squared bishop, the dark-squared bishop, the queen and the knights are placed
// by the digits of the number, the king between the two rooks on the squares left over.
const KNIGHTS = ['NN---', 'N-N--', 'N--N-', 'N---N', '-NN--', '-N-N-', '-N--N', '--NN-', '--N-N', '---NN'];

export function chess960BackRank(n) {
  const rank = Array(8).fill(null);
  rank[2 * (n % 4) + 1] = 'B';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'B';
  n = Math.floor(n / 4);
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter(i => i >= 0);
  rank[free()[n % 6]] = 'Q';
  n = Math.floor(n / 6);
  const f = free();
  [...KNIGHTS[n]].forEach((c, i) => { if (c === 'N') rank[f[i]] = 'N'; });
  const [r1, k, r2] = free();
  rank[r1] = 'R';
  rank[k] = 'K';
  rank[r2] = 'R';
  return rank.join('');
}

// The FEN of start position n, castling in Shredder form.
export function chess960StartFen(n) {
  const white = chess960BackRank(n);
  const rooks = [...white].map((p, i) => (p === 'R' ? 'ABCDEFGH'[i] : '')).join('');
  const castling = [...rooks].reverse().join('') + [...rooks].reverse().join('').toLowerCase();
  return `${white.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w ${castling} - 0 1`;
}
