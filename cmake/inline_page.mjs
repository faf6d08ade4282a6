// usage: node inline_page.mjs SOURCES PROGRAM_JS SCORES_JS OUT
//          [WASM LICENSE NOTICES ESBUILD]
// Makes the page whose sources are in SOURCES (index.html, its style sheet
// and its modules) into OUT, with the style sheet and the scripts inline, the
// program's module being PROGRAM_JS and the module that searches scores,
// loaded when asked, SCORES_JS. Each file a page fetches costs a browser
// a round of its network stack (Firefox over a tenth of a second for the
// page's nine), so the site's page fetches nothing but the program's wasm,
// and the modules it loads only when asked (import('./name.js'), each with
// no imports of its own), which are written beside OUT, as is the score
// worker's module (score_worker.js) with its imports inlined.
// With WASM, LICENSE and NOTICES, OUT is the single file, that runs when
// opened from disk: the program's wasm is inside it, gzipped and in base64,
// for the page to inflate (a third smaller than the raw bytes in base64), and
// the license texts are in the page's footer. There PROGRAM_JS is the
// program with the search for scores in it, which stands for SCORES_JS (one
// module costs less than two, each with its runtime and glue), and its
// script is minified by ESBUILD, names shortened too: the single file
// carries everything, and every kilobyte of it counts; its style sheet
// too. Its script is also the score worker's, run as a classic worker.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

// Debian's acorn, which Emscripten needs too (NODE_PATH=/usr/share/nodejs).
const acorn = createRequire(import.meta.url)('acorn');

const [sources, programJs, scoresJs, out, wasm, license, notices, esbuild] = process.argv.slice(2);
// A module's source: the built ones from the build, the others from SOURCES.
const built = { 'dodeca.js': programJs, 'dodeca_scores.js': scoresJs };
const sourceOf = (file) => read(built[path.basename(file)] ?? file);
const read = (file) => fs.readFileSync(file, 'utf8');

// The page's own modules, in the order they are needed, as one module: each
// loses its imports of the others and its exports. A module loaded when
// asked, import('…/name.js'), is found from the module that asks for it and
// becomes import('./name.js'): such modules sit beside the page.
const lazyModules = new Map();
const inlineModule = (file, seen = new Set()) => {
  const { before, body } = inlineParts(file, seen);
  return before + body;
};
// A module's inlined imports, and its own code.
function inlineParts(file, seen) {
  if (seen.has(file)) return { before: '', body: '' };
  seen.add(file);
  const here = path.dirname(file);
  const source = sourceOf(file);
  let before = '';
  const body = source.replace(/^import\s+(?:[\w{}\s,]+\s+from\s+)?'(\.\.?\/[\w./-]+)';\n/gm, (_, dep) => {
    before += inlineModule(path.join(here, dep), seen);
    return '';
  }).replace(/import\('(\.\.?\/[\w./-]+\.js)'\)/g, (_, dep) => {
    const name = path.basename(dep);
    lazyModules.set(name, path.join(here, dep));
    return `import('./${name}')`;
  });
  return { before, body: body.replace(/^export default \w+;$/m, '').replace(/^export /gm, '') };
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

let html = read(path.join(sources, 'index.html'));
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(html)) throw new Error(`inline_page: no ${pattern} in index.html`);
  html = html.replace(pattern, () => replacement);
};
// The style sheet without its comments, which are for whoever reads the
// source.
const sheet = read(path.join(sources, 'style.css'));
const style = wasm ? execFileSync(esbuild, ['--minify', '--loader=css', '--log-level=warning'], { input: sheet, encoding: 'utf8' })
  : sheet.replace(/\/\*[^]*?\*\/\n?/g, '');
replaceOnce(/<link rel="stylesheet" href="style.css">/, `<style>\n${style}</style>`);
if (wasm) {
  // The wasm is inside: nothing to fetch ahead.
  replaceOnce(/<!-- Fetched while.*-->\n<link rel="preload"[^>]*>\n/, '');
  // The license texts in the file itself, for a file shared on its own.
  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  const licence = (summary, file) => `<details><summary>${summary}</summary><pre>${escape(read(file))}</pre></details>`;
  replaceOnce(/<footer>[^]*<\/footer>/, `<footer>
${licence('Licencia', license)}
${licence('Licencias del código de terceros', notices)}
</footer>`);
  // gzip's header holds no date or name here, so the same wasm makes the
  // same file.
  const packed = zlib.gzipSync(fs.readFileSync(wasm), { level: 9 }).toString('base64');
  replaceOnce(/<script type="module" src="page.js"><\/script>/,
    `<script type="application/gzip" id="dodeca-wasm">${packed}</script>\n<script type="module" src="page.js"></script>`);
}
// The score worker's module: in the single file, part of the page's script,
// which the worker runs too (the page's own code only where there is a
// document); beside the site's page, a file of its own.
const workerModule = path.join(sources, 'score/score_worker.js');
let script;
if (wasm) {
  const seen = new Set();
  const worker = inlineModule(workerModule, seen);
  const page = inlineParts(path.join(sources, 'page.js'), seen);
  script = `${worker}${page.before}if (typeof document !== 'undefined') {\n${page.body}\n}\n`;
} else {
  script = inlineModule(path.join(sources, 'page.js'));
  fs.writeFileSync(path.join(path.dirname(out), 'score_worker.js'), minify(inlineModule(workerModule)));
}
// The modules loaded when asked: beside the site's page, or, in the single
// file, inside it, their exports an object made when the page starts.
for (const [lazy, file] of lazyModules) {
  if (wasm && lazy === 'dodeca_scores.js') {
    // The program searches scores itself: a module of it made when asked.
    script = script.replaceAll(`import('./${lazy}')`, 'Promise.resolve({ default: createDodeca })');
    continue;
  }
  const source = sourceOf(file);
  if (/^import\s/m.test(source)) throw new Error(`inline_page: ${lazy}, loaded when asked, imports others`);
  if (wasm) {
    const names = [...source.matchAll(/^export (?:async )?(?:function\*?|const|let|class) ([\w$]+)/gm)].map((m) => m[1]);
    // A default export, as Emscripten's module has, stays the default.
    const main = /^export default (\w+);$/m.exec(source);
    if (main) names.push(`default: ${main[1]}`);
    const object = `loaded_${lazy.replace(/\W/g, '_')}`;
    script = `const ${object} = (() => {\n${inlineModule(file)}\nreturn { ${names.join(', ')} };\n})();\n` +
      script.replaceAll(`import('./${lazy}')`, `Promise.resolve(${object})`);
  } else {
    fs.writeFileSync(path.join(path.dirname(out), lazy), minify(source));
  }
}
// In the single file, the same script runs as the page's module and as the
// score worker's classic script (no browser runs a module worker from a
// page opened from disk): strict, and with no import.meta, which only the
// site's page needs.
script = wasm ? `"use strict";\n${execFileSync(esbuild, ['--minify', '--format=esm', '--log-level=warning',
  '--define:import.meta.url=location.href'], { input: script, encoding: 'utf8' })}`
  : minify(script);
if (wasm && /\bimport\.meta\b|^\s*(import|export)\s/m.test(script)) throw new Error('inline_page: the single file\'s script is not a classic script');
if (/<\/script/i.test(script)) throw new Error('inline_page: a script holds </script');
replaceOnce(/<script type="module" src="page.js"><\/script>/, `<script type="module" id="dodeca-script">\n${script}</script>`);
fs.writeFileSync(out, html);
