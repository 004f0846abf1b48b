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

// ---------------------------------------------------------------------------------------
// The sequential probability ratio test over game pairs (the two games of one opening, the
// colours reversed), as testing frameworks run it. A pair scores 0, 0.5, 1, 1.5 or 2 points
// for A; its pentanomial count is [LL, LD, DD or WL, WD, WW], indexed by twice its points.

// The pentanomial counts of pairs, each pair given as A's points in it.
export function pentanomial(pairPoints) {
  const counts = [0, 0, 0, 0, 0];
  for (const p of pairPoints) counts[Math.round(2 * p)]++;
  return counts;
}

// A count of zero becomes this many pairs, so that a one-sided record (every pair 2-0) has
// a spread and a finite log-likelihood ratio.
export const REGULARIZATION = 1e-3;

// The distribution nearest to the observed one (pdf: probabilities of the pair scores
// values) whose mean is s, in the maximum-likelihood sense: p_i / (1 + theta (x_i - s)),
// theta chosen so that its mean is s. The mean of that form falls as theta grows; theta
// lies where every weight stays positive, between -1 / (max - s) and 1 / (s - min).
function nearestWithMean(values, pdf, s) {
  const lo0 = -1 / (Math.max(...values) - s), hi0 = 1 / (s - Math.min(...values));
  const meanGap = theta => values.reduce((sum, x, i) => sum + pdf[i] * (x - s) / (1 + theta * (x - s)), 0);
  let lo = lo0, hi = hi0;
  for (let k = 0; k < 200; k++) {
    const mid = (lo + hi) / 2;
    if (meanGap(mid) > 0) lo = mid; else hi = mid;
  }
  const theta = (lo + hi) / 2;
  return values.map((x, i) => pdf[i] / (1 + theta * (x - s)));
}

// The log-likelihood ratio of "A is ELO1 stronger than B" (H1) against "ELO0 stronger"
// (H0), on the logistic Elo scale, from pentanomial counts: the generalised SPRT, with each
// hypothesis's most likely distribution of pair scores (a pair's points over 2) whose mean
// is the score its Elo difference expects, N sum p_i log(p1_i / p0_i) over the observed
// shares p_i of the N pairs.
export function sprtLlr(counts, elo0, elo1) {
  const n = counts.map(c => (c > 0 ? c : REGULARIZATION));
  const pairs = n.reduce((a, b) => a + b, 0);
  const values = n.map((_, i) => i / (n.length - 1));
  const pdf = n.map(c => c / pairs);
  const p0 = nearestWithMean(values, pdf, expected(elo0));
  const p1 = nearestWithMean(values, pdf, expected(elo1));
  return pairs * pdf.reduce((sum, p, i) => sum + p * Math.log(p1[i] / p0[i]), 0);
}

// Wald's bounds for error rates alpha (accepting H1 when H0 holds) and beta: below the
// lower H0 is accepted, above the upper H1.
export function sprtBounds(alpha = 0.05, beta = 0.05) {
  return { lower: Math.log(beta / (1 - alpha)), upper: Math.log((1 - beta) / alpha) };
}
