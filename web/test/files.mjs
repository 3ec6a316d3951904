// What the web tests share: the repository's bibliography files and the command to compare with.
import {spawnSync} from 'node:child_process';
import {readdirSync, readFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

export const root = resolve(import.meta.dirname, '../..');
export const build = process.env.TORVEL_WEB_BUILD || join(root, 'build/web');
export const cli = process.env.TORVEL_CLI || join(root, 'build/release/src/cli/torvel');

// Every example and case file of the repository that a user could open.
export const files = ['examples', 'tests/readers/files', 'tests/readers/inputs', 'tests/readers/bib', 'tests/ui/files',
  'tests/cli/files'].flatMap((dir) => readdirSync(join(root, dir)).filter((f) => f !== 'README.md')
  .map((f) => join(root, dir, f)));

/// The date a page or module call takes as today, and the same as the command's --today.
export function isoDate(d) {
  const pad = (n) => String(n).padStart(2, '0');
  return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
}

/// The command on `file`: {status, stdout (Buffer), stderr (string)}; `to` is --to's value, or
/// "rtf-file" for the document that -o writes.
export function runCli(file, to, today, extra = []) {
  if (to === 'rtf-file') {
    const dir = mkdtempSync(join(tmpdir(), 'torvel-web-'));
    try {
      const out = join(dir, 'out.rtf');
      const r = spawnSync(cli, ['--today', today, '-o', out, ...extra, file], {encoding: 'buffer'});
      return {status: r.status, stdout: r.status === 0 ? readFileSync(out) : Buffer.alloc(0), stderr: r.stderr.toString()};
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  }
  const r = spawnSync(cli, ['--to', to, '--today', today, ...extra, file], {encoding: 'buffer', maxBuffer: 1 << 30});
  return {status: r.status, stdout: r.stdout, stderr: r.stderr.toString()};
}

/// The warnings the command printed, each as "LINE: message" or the message alone.
export function cliWarnings(stderr) {
  return stderr.split('\n').filter((l) => l.includes(': warning: '))
    .map((l) => l.replace(/^torvel: [^:]*(:(\d+))?: warning: /, (m, g, line) => (line ? line + ': ' : '')));
}

/// The module's warnings in the same form.
export function moduleWarnings(warnings) {
  return warnings.map((w) => (w.line ? w.line + ': ' : '') + w.message);
}
