import { launchChromium, serveSite } from './harness.mjs';
const variants = process.argv.slice(2);
const servers = {};
for (const v of variants) servers[v] = await serveSite('/tmp/variants2/' + v);
const browser = await launchChromium();
const res = Object.fromEntries(variants.map(v => [v, []]));
function marks() {
  let prompt = false;
  const check = () => {
    const text = document.getElementById('transcript')?.textContent ?? '';
    if (text === 'Entre la serie: ' && !prompt) { prompt = true; requestAnimationFrame(() => console.debug(`dodeca prompt ${performance.now()}`)); }
  };
  new MutationObserver(check).observe(document, { subtree: true, childList: true, characterData: true });
  document.addEventListener('DOMContentLoaded', check);
}
for (let i = 0; i < 13; i++) for (const v of variants) {
  const ctx = await browser.newContext(); const page = await ctx.newPage();
  await page.addInitScript(marks);
  const m = page.waitForEvent('console', (m) => m.text().startsWith('dodeca prompt'));
  await page.goto(servers[v].url, { waitUntil: 'commit' });
  res[v].push(Number((await m).text().split(' ')[2]));
  await ctx.close();
}
for (const v of variants) { const s = res[v].slice(1).sort((a, b) => a - b); console.log(v.padEnd(12), Math.round(s[5]), Math.round(s[6]), s.map(Math.round).join(' ')); }
await browser.close(); for (const v of variants) servers[v].close();
