// The Node module's speed against the native command on the same file, side by side in one run:
// the file to RTF written to disk, whole processes, alternating (the module's process timed
// without the second call it makes to time format() once its code is optimised).
//   node web/bench/module_bench.mjs TORVEL FILE   (a release torvel; torvel_make_corpus ris 100000 > FILE)
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {build} from '../test/files.mjs';

const [torvel, file] = process.argv.slice(2);
const rounds = Number(process.env.ROUNDS || 5);
const dir = mkdtempSync(join(tmpdir(), 'torvel-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const script = `
import {format} from ${JSON.stringify(join(build, 'torvel.mjs'))};
import {readFileSync, writeFileSync} from 'node:fs';
const bytes = readFileSync(process.argv[1]);
let t = performance.now();
const r = format(bytes, {name: process.argv[1], today: '2025-03-07'});
writeFileSync(process.argv[2], r.output);
const first = performance.now() - t;
// Again, once the engine has optimised the module's code.
t = performance.now();
format(bytes, {name: process.argv[1], today: '2025-03-07'});
console.log(first, performance.now() - t);`;

function timed(command, args) {
  const t = process.hrtime.bigint();
  const r = spawnSync(command, args, {encoding: 'utf8'});
  if (r.status !== 0) throw new Error(command + ': ' + r.stderr);
  return {ms: Number(process.hrtime.bigint() - t) / 1e6, out: r.stdout};
}

const native = [], wasm = [], inside = [], again = [];
try {
  for (let i = 0; i < rounds; ++i) {
    native.push(timed(torvel, ['--today', '2025-03-07', '-o', join(dir, 'native.rtf'), file]).ms);
    const run = timed(process.execPath, ['--input-type=module', '-e', script, file, join(dir, 'wasm.rtf')]);
    const [first, second] = run.out.trim().split(' ').map(Number);
    wasm.push(run.ms - second);
    inside.push(first);
    again.push(second);
  }
  const same = spawnSync('cmp', [join(dir, 'native.rtf'), join(dir, 'wasm.rtf')]).status === 0;
  const show = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;
  console.log(`${file}: torvel ${show(native)}; node + torvel.mjs ${show(wasm)}, of which format() ${show(inside)}; ` +
    `format() again in the same process ${show(again)}`);
  const ratio = (xs) => (median(xs) / median(native)).toFixed(2) + 'x';
  console.log(`ratio (medians): whole process ${ratio(wasm)}, format() alone ${ratio(inside)}, ` +
    `format() again ${ratio(again)}; same RTF bytes: ${same}`);
} finally {
  rmSync(dir, {recursive: true, force: true});
}
