// usage: node single_page.mjs SITE SINGLE_JS OUT
// Makes the page in SITE into one file, OUT, that runs when opened from disk:
// the style sheet, the scripts and the license texts inline, and the
// program's module replaced by SINGLE_JS, the same program with its wasm
// inside.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

// Debian's acorn, which Emscripten needs too (NODE_PATH=/usr/share/nodejs).
const acorn = createRequire(import.meta.url)('acorn');

const [site, singleJs, out] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

// The page's own modules, in the order they are needed, as one module: each
// loses its imports of the others and its exports.
function inlineModule(file, seen = new Set()) {
  if (seen.has(file)) return '';
  seen.add(file);
  const source = path.basename(file) === 'dodeca.js' ? read(singleJs) : read(file);
  let before = '';
  const body = source.replace(/^import\s+(?:[\w{}\s,]+\s+from\s+)?'(\.\/[\w.-]+)';\n/gm, (_, dep) => {
    before += inlineModule(path.join(site, dep), seen);
    return '';
  });
  return before + body.replace(/^export default \w+;$/m, '').replace(/^export /gm, '');
}

// The script without its comments and indentation, which the site keeps to
// be read: each token as written, and between two tokens a line break where
// there was one (so that no statement runs into the next), a blank where two
// would otherwise fuse, and nothing elsewhere.
function minify(source) {
  const tokens = [...acorn.tokenizer(source, { ecmaVersion: 'latest', sourceType: 'module' })];
  const word = /[\w$]/;
  let out = '';
  let end = 0;
  for (const token of tokens) {
    const text = source.slice(token.start, token.end);
    const gap = source.slice(end, token.start);
    if (out !== '' && gap !== '') {
      const [before, after] = [out.at(-1), text[0]];
      if (/[\n\u2028\u2029]/.test(gap)) out += '\n';
      else if ((word.test(before) && word.test(after)) || (before === after && '+-/'.includes(before))) out += ' ';
    }
    out += text;
    end = token.end;
  }
  return out;
}

let html = read(path.join(site, 'index.html'));
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(html)) throw new Error(`single_page: no ${pattern} in index.html`);
  html = html.replace(pattern, () => replacement);
};
replaceOnce(/<link rel="stylesheet" href="style.css">/, `<style>\n${read(path.join(site, 'style.css'))}</style>`);
// Everything is inline: nothing to fetch ahead.
html = html.replace(/<!-- Fetched at once.*-->\n/, '').replace(/<link rel="(?:module)?preload"[^>]*>\n/g, '');
// The license texts in the file itself, for a file shared on its own.
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const licence = (summary, file) =>
  `<details><summary>${summary}</summary><pre>${escape(read(path.join(site, file)))}</pre></details>`;
replaceOnce(/<footer>[^]*<\/footer>/, `<footer>
${licence('Licencia', 'LICENSE.txt')}
${licence('Licencias del código de terceros', 'THIRD-PARTY-NOTICES.txt')}
</footer>`);
const script = minify(inlineModule(path.join(site, 'page.js')));
if (/<\/script/i.test(script)) throw new Error('single_page: a script holds </script');
replaceOnce(/<script type="module" src="page.js"><\/script>/, `<script type="module">\n${script}</script>`);
fs.writeFileSync(out, html);
