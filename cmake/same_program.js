// node same_program.js A B: exits with 0 when the scripts A and B are the
// same program, parsed alike (the positions, the spelling of literals and
// the shorthand of properties apart), and with 1 naming where they part.
// The page's scripts are minified by a tool the project does not own; this
// makes sure that what it wrote means what was written.
'use strict';
const acorn = require('acorn');
const fs = require('fs');

const ignored = new Set(['start', 'end', 'raw', 'loc', 'range', 'shorthand']);

function plain(node) {
  if (Array.isArray(node)) return node.map(plain);
  if (node instanceof RegExp || typeof node === 'bigint') return String(node);
  if (node === null || typeof node !== 'object') return node;
  const out = {};
  for (const key of Object.keys(node).sort()) if (!ignored.has(key)) out[key] = plain(node[key]);
  return out;
}

const program = (file) =>
  JSON.stringify(plain(acorn.parse(fs.readFileSync(file, 'utf8'), { ecmaVersion: 'latest', sourceType: 'script' })));
const [first, second] = process.argv.slice(2).map(program);
if (first !== second) {
  let at = 0;
  while (first[at] === second[at]) ++at;
  console.error(`${process.argv[3]} is not the program ${process.argv[2]} is, from: ${second.slice(at, at + 200)}`);
  process.exit(1);
}
