// The sequential test's log-likelihood ratio (tools/play/stats.mjs) against results worked
// out another way: the normal approximation of the generalised SPRT on counts large enough
// for it to hold, and the limit a one-sided record reaches by hand.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { expected, pentanomial, sprtBounds, sprtLlr } from '../../tools/play/stats.mjs';

// The normal approximation: N (s1 - s0) (2 m - s0 - s1) / (2 v), with m and v the mean and
// variance of the N pairs' scores (points over 2), written out over the pairs one by one.
function normalApproximation(counts, elo0, elo1) {
  const scores = counts.flatMap((c, i) => Array(c).fill(i / 4));
  const n = scores.length;
  const m = scores.reduce((a, b) => a + b, 0) / n;
  const v = scores.reduce((a, x) => a + (x - m) ** 2, 0) / n;
  const s0 = 1 / (1 + 10 ** (-elo0 / 400)), s1 = 1 / (1 + 10 ** (-elo1 / 400));
  return n * (s1 - s0) * (2 * m - s0 - s1) / (2 * v);
}

test('on thousands of pairs the ratio is the normal approximation', () => {
  const cases = [
    // pentanomial [LL LD DD WD WW], elo0, elo1
    [[300, 1400, 2700, 1500, 350], 0, 5],    // A a little stronger: towards H1
    [[300, 1400, 2700, 1500, 350], -3, 3],
    [[350, 1500, 2700, 1400, 300], 0, 5],    // the same, the sides swapped: towards H0
    [[1000, 1000, 1000, 1000, 1000], 0, 10], // an even, wide spread
  ];
  for (const [counts, elo0, elo1] of cases) {
    const want = normalApproximation(counts, elo0, elo1);
    const got = sprtLlr(counts, elo0, elo1);
    assert.ok(Math.abs(got - want) <= 0.005 * Math.abs(want) + 1e-9, `${counts} [${elo0}, ${elo1}]: ${got}, expected ${want}`);
  }
  // Mirrored counts and mirrored bounds give the opposite ratio.
  assert.ok(Math.abs(sprtLlr([300, 1400, 2700, 1500, 350], 0, 5) + sprtLlr([350, 1500, 2700, 1400, 300], -5, 0)) < 1e-9);
});

// Every pair 2-0: the most likely distribution with mean s puts nearly all its weight on
// the 2-0 pair and the rest on 0-2 (the regularised counts there), so a 2-0 pair has
// probability s under either hypothesis and the ratio is N log(s1 / s0); every pair 0-2
// gives N log((1 - s1) / (1 - s0)). Finite, and growing with N.
test('a one-sided record gives a finite ratio, the limit worked out by hand', () => {
  const s = elo => 1 / (1 + Math.pow(10, -elo / 400));
  for (const [counts, elo0, elo1, want] of [
    [[0, 0, 0, 0, 1], 0, 10, Math.log(s(10) / s(0))],
    [[0, 0, 0, 0, 10], 0, 200, 10 * Math.log(s(200) / s(0))],
    [[5, 0, 0, 0, 0], 0, 10, 5 * Math.log((1 - s(10)) / (1 - s(0)))],
  ]) {
    const got = sprtLlr(counts, elo0, elo1);
    assert.ok(Number.isFinite(got), `${counts}: ${got}`);
    // The regularised counts (a thousandth of a pair in each empty cell) move it by less
    // than half a percent.
    assert.ok(Math.abs(got - want) < 5e-3 * Math.abs(want), `${counts} [${elo0}, ${elo1}]: ${got}, expected ${want}`);
  }
  // At elo1 = 200 a record of only 2-0 pairs crosses the upper bound at the eighth pair.
  const upper = sprtBounds().upper;
  assert.ok(sprtLlr([0, 0, 0, 0, 7], 0, 200) < upper && sprtLlr([0, 0, 0, 0, 8], 0, 200) > upper);
});

test('pairs are counted by their points, the bounds are Wald\'s', () => {
  assert.deepEqual(pentanomial([0, 0.5, 1, 1, 1.5, 2, 2, 2]), [1, 1, 2, 1, 3]);
  const { lower, upper } = sprtBounds(0.05, 0.05);
  assert.ok(Math.abs(upper - Math.log(0.95 / 0.05)) < 1e-12 && Math.abs(lower + upper) < 1e-12);
  const b = sprtBounds(0.1, 0.05);
  assert.ok(Math.abs(b.lower - Math.log(0.05 / 0.9)) < 1e-12 && Math.abs(b.upper - Math.log(0.95 / 0.1)) < 1e-12);
  assert.equal(expected(0), 0.5);
});
