// The graph of the evaluation over the main line: White's expected score from the start
// (left) to the end (right), White's share light from the bottom; the marks of a review as
// dots; the position on the board as an upright line.
import { whiteShare } from './review.js';

const NS = 'http://www.w3.org/2000/svg';
const svgEl = (tag, attrs) => {
  const e = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  return e;
};

// nodes: the root and the main line; at: the index of the position shown (or of the main
// line's move its variation branched from).
export function drawGraph(svg, nodes, at) {
  const width = Math.max(1, svg.clientWidth);
  const height = Math.max(1, svg.clientHeight);
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  const pad = 3;
  const x = i => (nodes.length > 1 ? pad + (i * (width - 2 * pad)) / (nodes.length - 1) : width / 2);
  const y = share => pad + (1 - share) * (height - 2 * pad);
  const parts = [svgEl('rect', { class: 'back', x: 0, y: 0, width, height })];
  const points = [];
  nodes.forEach((node, i) => {
    const share = whiteShare(node.eval);
    if (share !== null) points.push([x(i), y(share), i]);
  });
  if (points.length) {
    const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' L');
    const bottom = height;
    parts.push(svgEl('path', {
      class: 'area',
      d: `M${points[0][0].toFixed(1)},${bottom} L${line} L${points.at(-1)[0].toFixed(1)},${bottom} Z`,
    }));
    parts.push(svgEl('path', { class: 'curve', d: `M${line}` }));
  }
  parts.push(svgEl('line', { class: 'mid', x1: 0, x2: width, y1: height / 2, y2: height / 2 }));
  if (at >= 0 && at < nodes.length) {
    parts.push(svgEl('line', { class: 'now', x1: x(at), x2: x(at), y1: 0, y2: height }));
  }
  for (const [px, py, i] of points) {
    const mark = nodes[i].mark;
    if (!mark) continue;
    const dot = svgEl('circle', { class: `dot ${mark.kind}`, cx: px, cy: py, r: 3.5 });
    const title = svgEl('title', {});
    title.textContent = `${nodes[i].parent.pos.fullmoves}${nodes[i].parent.pos.turn === 'white' ? '.' : '...'} ${nodes[i].san}: ${mark.kind}`;
    dot.append(title);
    parts.push(dot);
  }
  if (!points.length) {
    const hint = svgEl('text', { class: 'hint', x: width / 2, y: height / 2 - 6, 'text-anchor': 'middle' });
    hint.textContent = 'Review the game to see its evaluation here';
    parts.push(hint);
  }
  svg.replaceChildren(...parts);
  svg.dataset.points = points.length;
  svg.dataset.at = at;
}

// The index of the position under a click at clientX.
export function graphIndex(svg, count, clientX) {
  const box = svg.getBoundingClientRect();
  const pad = 3;
  const f = (clientX - box.left - pad) / Math.max(1, box.width - 2 * pad);
  return Math.max(0, Math.min(count - 1, Math.round(f * (count - 1))));
}
