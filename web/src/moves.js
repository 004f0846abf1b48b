// The move list: the main line in rows of a move number, White's move and Black's, and where
// a move has comments or variations, a block under its row with them, the variations nested
// in brackets. Each move is a button with its node's id (and its ply on the main line).
import { NAG_TEXT, isMoveNag } from './rules.js';
import { MARKS } from './review.js';

const el = (tag, className, text) => {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
};

const number = (node, always) => {
  const before = node.parent.pos;
  if (before.turn === 'white') return `${before.fullmoves}.`;
  return always ? `${before.fullmoves}...` : '';
};

// A node's glyphs: a review's mark in place of the move's own judgement, then the rest.
function glyphs(node) {
  const nags = node.mark ? [MARKS[node.mark.kind].nag, ...node.nags.filter(n => !isMoveNag(n))] : node.nags;
  return nags.map(n => ({ nag: n, text: NAG_TEXT[n] ?? `$${n}` }));
}

function moveButton(node, current, mainline) {
  const b = el('button', 'move');
  b.dataset.id = node.id;
  if (mainline) b.dataset.ply = node.ply;
  b.append(node.san);
  for (const { nag, text } of glyphs(node)) {
    const g = el('span', `nag nag-${nag}`, text);
    b.append(g);
  }
  if (node.mark) b.classList.add(`mark-${node.mark.kind}`);
  if (node === current) b.classList.add('current');
  return b;
}

const commentText = node => node.comments.join(' ').trim();

// A variation from its first node, inline, its own variations nested in brackets.
function variation(node, current) {
  const line = el('span', 'line');
  let first = true;
  for (let n = node; n; n = n.children[0]) {
    for (const c of n.startingComments) line.append(el('span', 'comment', c));
    const num = number(n, first);
    if (num) line.append(el('span', 'num', num));
    line.append(moveButton(n, current, false));
    first = false;
    const text = commentText(n);
    if (text) {
      line.append(el('span', 'comment', text));
      first = true;
    }
    const sides = n.parent.children.filter(c => c !== n);
    // The alternatives to `n` are written after it, but not for the first node of this
    // variation (its siblings are the variations of the line this one branched from).
    if (n !== node && sides.length) {
      for (const side of sides) {
        const nested = el('span', 'nested');
        nested.append('(', variation(side, current), ')');
        line.append(nested);
      }
      first = true;
    }
  }
  return line;
}

export function drawMoves(list, game, current) {
  const items = [];
  const lead = commentText({ comments: game.comments });
  if (lead) items.push(el('div', 'comment block', lead));
  let row = null;
  const newRow = () => {
    row = el('div', 'row');
    items.push(row);
    return row;
  };
  for (const node of game.mainline()) {
    const white = node.parent.pos.turn === 'white';
    if (white || !row || row.children.length === 3) {
      newRow().append(el('span', 'index', String(node.parent.pos.fullmoves)));
      if (!white) row.append(el('span', 'move empty', '…'));
    }
    row.append(moveButton(node, current, true));
    const text = commentText(node);
    const sides = node.parent.children.slice(1);
    if (text || sides.length) {
      if (white) row.append(el('span', 'move empty', '…'));
      const block = el('div', 'interrupt');
      if (text) block.append(el('div', 'comment', text));
      for (const side of sides) {
        const v = el('div', 'variation');
        v.append(variation(side, current));
        block.append(v);
      }
      items.push(block);
      row = null;
    }
  }
  list.replaceChildren(...items);
}
