// The page's goals in headless Chromium, from disk: first paint, and a file from #file to the
// list shown, with the longest main-thread task meanwhile.
//   node web/bench/page_bench.mjs FILE...   (e.g. torvel_make_corpus ris 10000 > r10k.ris)
import {gzipSync} from 'node:zlib';
import {mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launch} from '../test/browser.mjs';
import {build} from '../test/files.mjs';

const html = join(build, 'torvel.html');
const bytes = readFileSync(html);
console.log(`torvel.html: ${(bytes.length / 1024).toFixed(0)} KiB, gzipped ${(gzipSync(bytes, {level: 9}).length / 1024).toFixed(0)} KiB`);

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const browser = await launch();
const rounds = Number(process.env.ROUNDS || 5);
try {
  // A page of one line, opened in turn with ours, is the floor.
  const floor = join(mkdtempSync(join(tmpdir(), 'torvel-bench-')), 'floor.html');
  writeFileSync(floor, '<!DOCTYPE html><title>floor</title><p>TORVEL</p>');
  const paints = {[html]: [], [floor]: []};
  for (let i = 0; i < rounds; ++i) {
    for (const file of [html, floor]) {
      const page = await browser.context.newPage();
      await page.goto('file://' + file);
      paints[file].push(await page.evaluate(() => new Promise((resolve) => {
        new PerformanceObserver((list) => {
          const paint = list.getEntries().find((e) => e.name === 'first-paint');
          if (paint) resolve(paint.startTime);
        }).observe({type: 'paint', buffered: true});
      })));
      await page.close();
    }
  }
  const show = (xs) => `median ${median(xs).toFixed(0)} ms of ${xs.map((p) => p.toFixed(0)).join(', ')}`;
  console.log(`first paint from disk: ${show(paints[html])}; a page of one line: ${show(paints[floor])}`);

  for (const file of process.argv.slice(2)) {
    const shown = [], longest = [];
    for (let i = 0; i < rounds; ++i) {
      const page = await browser.context.newPage();
      await page.goto('file://' + html);
      await page.evaluate(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
          .observe({type: 'longtask'});
        document.addEventListener('change', () => { window.picked = performance.now(); }, true);
        window.done = new Promise((resolve) => new MutationObserver(() => resolve(performance.now()))
          .observe(document.body, {attributes: true, attributeFilter: ['data-done']}));
      });
      await page.setInputFiles('#file', file);
      const r = await page.evaluate(async () => {
        const end = await window.done;
        // The tasks that ended the open are reported after it.
        await new Promise((resolve) => setTimeout(resolve, 100));
        return {ms: end - window.picked, longest: Math.max(0, ...window.longTasks),
          paragraphs: document.querySelectorAll('#list p').length};
      });
      shown.push(r.ms);
      longest.push(r.longest);
      if (i === 0) console.log(`${file}: ${r.paragraphs} references shown`);
      await page.close();
    }
    console.log(`${file}: #file to list shown: median ${median(shown).toFixed(0)} ms of ` +
      `${shown.map((p) => p.toFixed(0)).join(', ')}; longest main-thread task: median ` +
      `${median(longest).toFixed(0)} ms, at most ${Math.max(...longest).toFixed(0)} ms`);
  }
} finally {
  await browser.close();
}
