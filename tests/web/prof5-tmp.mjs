import { launchChromium, serveSite } from './harness.mjs';
const server = await serveSite();
const browser = await launchChromium();
const rows = [];
for (let i = 0; i < 12; i++) {
  const ctx = await browser.newContext(); const page = await ctx.newPage();
  await page.addInitScript(() => { new MutationObserver(() => { const t = document.getElementById('transcript')?.textContent; if (t && !window.p) { window.p = performance.now(); requestAnimationFrame(() => window.done = performance.now()); } }).observe(document, { subtree: true, childList: true, characterData: true }); });
  await page.goto(server.url);
  await page.waitForFunction(() => window.done);
  rows.push(await page.evaluate(() => {
    const r = {};
    const n = performance.getEntriesByType('navigation')[0];
    r.interactive = n.domInteractive;
    for (const e of performance.getEntriesByType('paint')) r[e.name] = e.startTime;
    for (const e of performance.getEntriesByType('mark')) r[e.name] = e.startTime;
    r.written = window.p; r.frame = window.done;
    return r;
  }));
  await ctx.close();
}
const keys = Object.keys(rows[0]);
console.log(keys.map(k => { const v = rows.map(r => r[k]).sort((a,b)=>a-b); return `${k} ${Math.round((v[5]+v[6])/2)}`; }).join(' | '));
await browser.close(); server.close();
