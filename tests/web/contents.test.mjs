// The page's bar of links to its sections, in each browser engine
// (tests/web/engines.mjs): every section reached from it by keyboard, in
// view below the bar and marked as the one read; the browser's Back
// returning to the section before without typing the row again; and a page
// opened at a section's address staying there while the program starts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { engineServing, engines, waitForEnding } from './engines.mjs';

const row = '4 3 7 8 0 11 2 1 5 6 9 10';
const sections = ['#como', '#consola', '#matriz', '#pentagrama', '#analisis', '#conjuntos', '#en-partitura', '#rotaciones'];

// Where the section `hash` names is, against the window and the bar; the
// link marked as the one read; the address.
const where = (page, hash) => page.evaluate((h) => {
  const target = document.getElementById(h.slice(1));
  const section = target.closest('section') ?? target;
  return {
    top: section.getBoundingClientRect().top,
    bar: document.querySelector('nav.indice').getBoundingClientRect().bottom,
    height: innerHeight,
    current: document.querySelector('nav.indice a[aria-current]')?.getAttribute('href') ?? null,
    hash: location.hash,
  };
}, hash);

for (const engine of engines) {
  describe(`the bar of links in ${engine}`, () => {
    const serving = engineServing(engine);

    test('every section one step away by keyboard, in view below the bar and marked; Back returns without typing the row again', async () => {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, 'Entre la serie: ');
      // Before a row, only the sections shown have links.
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('nav.indice li:not([hidden]) a')].map((a) => a.getAttribute('href'))),
        ['#como', '#consola', '#en-partitura']);
      await page.type(row);
      await page.press('Enter');
      await waitForEnding(page, 'terminar: ');
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('nav.indice li:not([hidden]) a')].map((a) => a.getAttribute('href'))),
        sections);
      for (const hash of sections) {
        await page.evaluate((h) => document.querySelector(`nav.indice a[href="${h}"]`).focus(), hash);
        await page.press('Enter');
        await page.waitFor((h) => location.hash === h && document.querySelector('nav.indice a[aria-current]')?.getAttribute('href') === h, hash);
        const at = await where(page, hash);
        assert.ok(at.top >= at.bar - 1 && at.top < at.height / 2, `${hash}: its top at ${at.top}, the bar's bottom at ${at.bar}`);
      }
      // Back, twice: the sections before, where they were; the console as it
      // was, the row not typed again.
      const transcript = await page.evaluate(() => document.getElementById('transcript').textContent);
      for (const hash of ['#en-partitura', '#conjuntos']) {
        await page.evaluate(() => history.back());
        await page.waitFor((h) => location.hash === h && document.querySelector('nav.indice a[aria-current]')?.getAttribute('href') === h, hash);
        const at = await where(page, hash);
        assert.ok(at.top >= at.bar - 1 && at.top < at.height / 2, `${hash}: its top at ${at.top}`);
      }
      assert.equal(await page.evaluate(() => document.getElementById('transcript').textContent), transcript);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a page opened at a section stays there as the program starts; at a row, Back to it types nothing again', async () => {
      let page = await serving.browser.open(`${serving.server.url}#en-partitura`);
      await waitForEnding(page, 'Entre la serie: ');
      // Two frames after the prompt, when the console would have scrolled.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      // At the bar, or below it where the page ends first.
      const at = await where(page, '#en-partitura');
      const end = await page.evaluate(() => scrollY + innerHeight >= document.documentElement.scrollHeight - 1);
      assert.ok(at.top >= at.bar - 1 && (at.top <= at.bar + 16 || end) && at.top < at.height - 100, `#en-partitura: its top at ${at.top}`);
      assert.equal(at.current, '#en-partitura');
      await page.close();

      page = await serving.browser.open(`${serving.server.url}#serie=${row.replaceAll(' ', ',')}`);
      await waitForEnding(page, 'terminar: ');
      await page.evaluate(() => document.querySelector('nav.indice a[href="#analisis"]').click());
      await page.waitFor(() => location.hash === '#analisis');
      const runs = await page.evaluate(() => document.querySelectorAll('#earlier .run').length);
      // Back, and the address's change heard after the page has heard it.
      await page.evaluate(() => new Promise((resolve) => {
        addEventListener('hashchange', () => resolve(), { once: true });
        history.back();
      }));
      assert.match(await page.evaluate(() => location.hash), /^#serie=/);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#earlier .run').length), runs);
      assert.ok((await page.evaluate(() => document.getElementById('transcript').textContent)).endsWith('terminar: '));
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });
  });
}
