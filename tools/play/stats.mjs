// Ratings from results, on the logistic Elo scale (400 points = 10:1 odds).

export const expected = diff => 1 / (1 + Math.pow(10, -diff / 400));

// The Elo difference of a score fraction, and its 95 % interval from the trinomial spread
// of the games (wins, draws, losses).
export function eloOfScore(wins, draws, losses) {
  const n = wins + draws + losses;
  if (n === 0) return { elo: 0, low: -Infinity, high: Infinity, score: 0.5 };
  const score = (wins + draws / 2) / n;
  const variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n / n;
  const sd = Math.sqrt(variance);
  const elo = s => (s <= 0 ? -Infinity : s >= 1 ? Infinity : -400 * Math.log10(1 / s - 1));
  return { elo: elo(score), low: elo(score - 1.96 * sd), high: elo(score + 1.96 * sd), score };
}

// The maximum-likelihood rating of a player from its results against opponents of known
// ratings: results [{ opponent, wins, draws, losses }] (a draw counts as half a win and half
// a loss). Returns { rating, error } with error the half-width of the 95 % interval from the
// curvature of the likelihood (the games' own draw rate taken into account).
export function mlRating(results) {
  const games = results.reduce((n, r) => n + r.wins + r.draws + r.losses, 0);
  if (games === 0) return { rating: NaN, error: NaN, games: 0 };
  const points = results.reduce((n, r) => n + r.wins + r.draws / 2, 0);
  // Score equation: sum over opponents of n_j * E(R - R_j) = points; E increases with R.
  const scoreAt = R => results.reduce((s, r) => s + (r.wins + r.draws + r.losses) * expected(R - r.opponent), 0);
  let lo = -2000, hi = 6000;
  if (points <= 0) return { rating: -Infinity, error: NaN, games };
  if (points >= games) return { rating: Infinity, error: NaN, games };
  for (let i = 0; i < 200; i++) {
    const mid = (lo + hi) / 2;
    if (scoreAt(mid) < points) lo = mid; else hi = mid;
  }
  const rating = (lo + hi) / 2;
  // Variance of the points total at the estimate, from each game's own outcome spread.
  let info = 0, variance = 0;
  const k = Math.log(10) / 400;
  for (const r of results) {
    const n = r.wins + r.draws + r.losses;
    if (n === 0) continue;
    const p = expected(rating - r.opponent);
    info += n * k * p * (1 - p);
    variance += r.wins * (1 - p) ** 2 + r.draws * (0.5 - p) ** 2 + r.losses * p ** 2;
  }
  const sd = Math.sqrt(variance) / info;
  return { rating, error: 1.96 * sd, games };
}
