// The page in headless Chromium against the command: every file through #file, one by a drop,
// Copy All and Save RTF, a file that cannot be read, and an edited list.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {launch, serve} from './browser.mjs';
import {build, cliWarnings, files, isoDate, root, runCli} from './files.mjs';

let browser, server;
before(async () => {
  browser = await launch();
  server = await serve(build);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  page.errors = errors;
  // Copy All's formats, as the page hands them to the clipboard.
  await page.evaluate(() => window.addEventListener('copy', (e) => {
    window.copied = {html: e.clipboardData.getData('text/html'), text: e.clipboardData.getData('text/plain')};
  }));
  return page;
}

// Runs `action` and waits until the page has finished the command it starts.
async function command(page, action) {
  const before = Number(await page.evaluate(() => document.body.dataset.done || 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.done || 0) > n, before, {timeout: 60000});
}

// What the page shows: the list's text (a line per paragraph), warnings, messages, the error.
const shown = (page) => page.evaluate(() => ({
  list: [...document.querySelectorAll('#list p')].map((p) => {
    const copy = p.cloneNode(true);
    for (const br of copy.querySelectorAll('br')) br.replaceWith('\n');
    return copy.textContent + '\n';
  }).join(''),
  paragraphs: document.querySelectorAll('#list p').length,
  warnings: document.getElementById('warnings').textContent,
  message: document.getElementById('message').textContent,
  error: document.getElementById('error').hidden ? '' : document.getElementById('error').textContent,
}));

async function saveRtf(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-rtf')]);
  return readFileSync(await download.path());
}

test('every file opens through #file as the command formats it; Copy All and Save RTF give its forms', async () => {
  const page = await openPage(server.url + 'torvel.html');
  const today = isoDate(new Date());
  let lastList = '';
  for (const file of files) {
    const name = basename(file);
    await command(page, () => page.setInputFiles('#file', file));
    const view = await shown(page);
    const text = runCli(file, 'text', today);
    if (text.status !== 0) {
      // The previous list stays, and the page says why as the command does.
      assert.equal(view.list, lastList, name);
      const said = view.error ? view.error.split('\n')[0] : view.message;
      assert.ok(said && text.stderr.includes(said), name + ': ' + said + ' / ' + text.stderr);
      continue;
    }
    assert.equal(view.error, '', name);
    assert.equal(view.list, text.stdout.toString(), name);
    assert.equal(view.paragraphs, text.stdout.toString().split('\n').length - 1, name);
    assert.deepEqual(view.warnings ? view.warnings.split('\n').map((l) => l.replace(/^line (\d+): /, '$1: ')) : [],
      cliWarnings(text.stderr), name);
    lastList = view.list;

    await command(page, () => page.click('#copy-all'));
    const copied = await page.evaluate(() => window.copied);
    assert.equal(copied.html, runCli(file, 'html', today).stdout.toString(), name + ': copied HTML');
    assert.equal(copied.text, text.stdout.toString(), name + ': copied text');
    assert.equal((await shown(page)).message, 'Formatted references copied to clipboard.');

    const rtf = await saveRtf(page);
    assert.ok(rtf.equals(runCli(file, 'rtf-file', today).stdout), name + ': saved RTF');
  }
  assert.deepEqual(page.errors, []);
});

test('from disk: a dropped file opens by its content, a bad one is refused and the list stays, code pages', async () => {
  const page = await openPage('file://' + join(build, 'torvel.html'));
  const today = isoDate(new Date());
  const drop = (file, name) => command(page, async () => {
    const data = await page.evaluateHandle(([b64, fileName]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], fileName));
      return dt;
    }, [readFileSync(file).toString('base64'), name]);
    await page.dispatchEvent('#list', 'drop', {dataTransfer: data});
  });
  // Past the thousand warnings kept, the count is of them all.
  const scratch = mkdtempSync(join(tmpdir(), 'torvel-page-'));
  const many = join(scratch, 'many.nbib');
  writeFileSync(many, 'PMID- 1\nTI  - Title\n' + 'not a tag line\n'.repeat(1500));
  await drop(many, 'many.nbib');
  rmSync(scratch, {recursive: true});
  assert.equal(await page.evaluate(() => document.getElementById('warnings-count').textContent), '1,500 warnings');

  // No extension: BibTeX by its "@".
  const bib = join(root, 'examples/sample.bib');
  await drop(bib, 'references');
  const view = await shown(page);
  assert.equal(view.list, runCli(bib, 'text', today).stdout.toString());

  await command(page, () => page.setInputFiles('#file', join(root, 'tests/ui/files/bad_utf8.ris')));
  const refused = await shown(page);
  assert.equal(refused.list, view.list);
  assert.match(refused.error, /^No mapping for the Unicode character exists in the target multi-byte code page\n/);
  assert.match(refused.error, /File "bad_utf8\.ris"\. Byte offset \d+\. It is not UTF-8 text\.$/);

  // A chosen code page, read by the browser's decoder as the command reads it through ICU.
  await page.selectOption('#encoding', 'windows-1252');
  const cp1252 = join(root, 'tests/readers/files/cp1252.ris');
  await command(page, () => page.setInputFiles('#file', cp1252));
  assert.equal((await shown(page)).list, runCli(cp1252, 'text', today, ['--encoding', 'windows-1252']).stdout.toString());
  await page.selectOption('#encoding', 'Shift_JIS');
  const shiftJis = join(root, 'tests/ui/files/bad_shift_jis.bib');
  await command(page, () => page.setInputFiles('#file', shiftJis));
  const offset = /byte offset (\d+)/.exec(runCli(shiftJis, 'text', today, ['--encoding', 'Shift_JIS']).stderr)[1];
  assert.match((await shown(page)).error, new RegExp('File "bad_shift_jis\\.bib"\\. Byte offset ' + offset + '\\.$'));
  assert.deepEqual(page.errors, []);
});

test('an edited list is copied and saved as edited', async () => {
  const page = await openPage(server.url + 'torvel.html');
  await command(page, () => page.setInputFiles('#file', join(root, 'examples/sample.ris')));
  // Typed at the end of the first reference.
  await page.evaluate(() => {
    const p = document.querySelector('#list p');
    const range = document.createRange();
    range.selectNodeContents(p);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    p.closest('[contenteditable]').focus();
  });
  await page.keyboard.type(' Edited.');
  await command(page, () => page.click('#copy-all'));
  const copied = await page.evaluate(() => window.copied);
  const first = copied.text.split('\n')[0];
  assert.match(first, /p233-41\. Edited\.$/);
  assert.match(copied.html, /<p>1\. <b>PUBLIC<\/b> \(J Q\) and <b>ROE<\/b> .*<i>Journal of Soil Studies<\/i>.* Edited\.<\/p>/);
  // Opening another file asks first; kept, the edits stay.
  const other = join(root, 'examples/sample.bib');
  const asked = new Promise((resolve) => page.once('dialog', (dialog) => {
    resolve(dialog.message());
    dialog.dismiss();
  }));
  await page.setInputFiles('#file', other);
  assert.equal(await asked, 'The reference list has unsaved edits. Discard them and open sample.bib?');
  assert.match((await shown(page)).list, /p233-41\. Edited\.\n/);

  const rtf = (await saveRtf(page)).toString('latin1');
  assert.match(rtf, /^\{\\rtf1\\ansi\\ansicpg1252/);
  assert.match(rtf, /p233-41\. Edited\./);
  assert.match(rtf, /\\b PUBLIC/);
  // Saved, the list opens another file without asking.
  await command(page, () => page.setInputFiles('#file', other));
  assert.equal((await shown(page)).list, runCli(other, 'text', isoDate(new Date())).stdout.toString());
  assert.deepEqual(page.errors, []);
});
