// The Node module against the command, file by file and form by form.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {basename, join} from 'node:path';
import {build, cliWarnings, files, isoDate, moduleWarnings, runCli} from './files.mjs';

const {format} = await import(join(build, 'torvel.mjs'));
const today = isoDate(new Date(2025, 2, 7));

test('every file reads and formats as the command has it', () => {
  for (const file of files) {
    const bytes = readFileSync(file);
    for (const to of ['rtf', 'text', 'html', 'json']) {
      const ours = format(bytes, {name: basename(file), to, today});
      const theirs = runCli(file, to, today);
      const what = basename(file) + ' as ' + to;
      if (theirs.status !== 0) {
        assert.equal(ours.output, null, what);
        // The command says the same, though it names the file by its full path.
        const message = ours.error.split(/\.? File "/)[0];
        assert.ok(theirs.stderr.includes(message), what + ': ' + ours.error + ' / ' + theirs.stderr);
        continue;
      }
      assert.equal(ours.error, null, what);
      const output = typeof ours.output === 'string' ? Buffer.from(ours.output) : Buffer.from(ours.output);
      assert.ok(output.equals(theirs.stdout), what);
      assert.deepEqual(moduleWarnings(ours.warnings), cliWarnings(theirs.stderr), what);
    }
  }
});

test('kinds and code pages chosen as the command chooses them', () => {
  const rows = [
    {label: 'a RIS file read as BibTeX', file: 'tests/ui/files/two.ris', from: 'bibtex'},
    {label: 'a Latin-1 file read from its code page', file: 'tests/readers/files/latin1.bib', encoding: 'ISO-8859-1'},
    {label: 'a windows-1252 file read from its code page', file: 'tests/readers/files/cp1252.ris',
      encoding: 'windows-1252'},
    {label: 'a Shift_JIS file read from its code page', file: 'tests/ui/files/bad_shift_jis.bib', encoding: 'Shift_JIS'},
    {label: 'a Latin-1 file read as ASCII', file: 'tests/readers/files/latin1.bib', encoding: 'US-ASCII'},
  ];
  for (const row of rows) {
    const file = join(import.meta.dirname, '../..', row.file);
    const extra = [...(row.from ? ['--from', row.from] : []), ...(row.encoding ? ['--encoding', row.encoding] : [])];
    const ours = format(readFileSync(file), {name: basename(file), to: 'text', today, from: row.from,
      encoding: row.encoding});
    const theirs = runCli(file, 'text', today, extra);
    if (theirs.status !== 0) {
      assert.ok(ours.error, row.label);
      const offset = /byte offset (\d+)/.exec(theirs.stderr);
      if (offset) assert.match(ours.error, new RegExp('[Bb]yte offset ' + offset[1] + '\\b'), row.label);
      continue;
    }
    assert.equal(ours.error, null, row.label + ': ' + ours.error);
    assert.equal(ours.output, theirs.stdout.toString(), row.label);
  }
});

test('refusals: bad UTF-8 with the byte offset, an unknown code page, a file too long for the page', () => {
  const bad = Buffer.from('TY  - BOOK\nAU  - M\xfcller\nER  - \n', 'latin1');
  const r = format(bad, {name: 'bad.ris', to: 'text', today});
  assert.equal(r.output, null);
  assert.equal(r.error, 'No mapping for the Unicode character exists in the target multi-byte code page. ' +
    'File "bad.ris". Byte offset 18. It is not UTF-8 text.');
  const read = format(bad, {name: 'bad.ris', to: 'text', today, encoding: 'windows-1252'});
  assert.equal(read.error, null);
  assert.match(read.output, /MÜLLER/);
  assert.match(format(bad, {name: 'bad.ris', encoding: 'no-such-page'}).error, /Unknown encoding "no-such-page"/);
  // Past what the page's 32-bit memory holds with room for the readers' bounds.
  assert.equal(format(new Uint8Array((256 << 20) + 1), {name: 'big.ris'}).error,
    'The specified file is too long. File "big.ris".');
});

test('damaged files: every file cut short and with bytes changed is read or refused, never crashes', () => {
  for (const file of files) {
    const bytes = readFileSync(file);
    for (let k = 1; k <= 8; ++k) {
      const cut = bytes.subarray(0, Math.floor(bytes.length * k / 9));
      const changed = Uint8Array.from(bytes);
      for (let i = k; i < changed.length; i += 97 + k) changed[i] = (changed[i] + 37 * k) & 0xFF;
      for (const damaged of [cut, changed]) {
        const r = format(damaged, {name: basename(file), to: ['rtf', 'text', 'html', 'json'][k % 4], today});
        assert.ok((r.output === null) !== (r.error === null), basename(file));
      }
    }
  }
});
