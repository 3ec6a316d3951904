// The Node module's speed against the native command on the same file, side by side in one run:
// the file to RTF written to disk, whole processes, alternating.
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
const t = performance.now();
const r = format(readFileSync(process.argv[1]), {name: process.argv[1], today: '2025-03-07'});
writeFileSync(process.argv[2], r.output);
console.log(performance.now() - t);`;

function timed(command, args) {
  const t = process.hrtime.bigint();
  const r = spawnSync(command, args, {encoding: 'utf8'});
  if (r.status !== 0) throw new Error(command + ': ' + r.stderr);
  return {ms: Number(process.hrtime.bigint() - t) / 1e6, out: r.stdout};
}

const native = [], wasm = [], inside = [];
try {
  for (let i = 0; i < rounds; ++i) {
    native.push(timed(torvel, ['--today', '2025-03-07', '-o', join(dir, 'native.rtf'), file]).ms);
    const run = timed(process.execPath, ['--input-type=module', '-e', script, file, join(dir, 'wasm.rtf')]);
    wasm.push(run.ms);
    inside.push(Number(run.out));
  }
  const same = spawnSync('cmp', [join(dir, 'native.rtf'), join(dir, 'wasm.rtf')]).status === 0;
  const show = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;
  console.log(`${file}: torvel ${show(native)}; node + torvel.mjs ${show(wasm)}, of which format() ${show(inside)}`);
  console.log(`ratio (medians): whole process ${(median(wasm) / median(native)).toFixed(2)}x, ` +
    `format() alone ${(median(inside) / median(native)).toFixed(2)}x; same RTF bytes: ${same}`);
} finally {
  rmSync(dir, {recursive: true, force: true});
}
