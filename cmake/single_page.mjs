// usage: node single_page.mjs SITE SINGLE_JS OUT
// Makes the page in SITE into one file, OUT, that runs when opened from disk:
// the style sheet and the scripts inline, and the program's module replaced
// by SINGLE_JS, the same program with its wasm inside.
import fs from 'node:fs';
import path from 'node:path';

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

let html = read(path.join(site, 'index.html'));
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(html)) throw new Error(`single_page: no ${pattern} in index.html`);
  html = html.replace(pattern, () => replacement);
};
replaceOnce(/<link rel="stylesheet" href="style.css">/, `<style>\n${read(path.join(site, 'style.css'))}</style>`);
// Everything is inline: nothing to fetch ahead.
html = html.replace(/<!-- Fetched at once.*-->\n/, '').replace(/<link rel="(?:module)?preload"[^>]*>\n/g, '');
const script = inlineModule(path.join(site, 'page.js'));
if (/<\/script/i.test(script)) throw new Error('single_page: a script holds </script');
replaceOnce(/<script type="module" src="page.js"><\/script>/, `<script type="module">\n${script}</script>`);
fs.writeFileSync(out, html);
