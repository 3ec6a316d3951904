// Packs the core's WebAssembly and the scripts into torvel.html (one self-contained page) and
// torvel.mjs (the Node module): node pack.mjs TORVEL_WASM OUTDIR
import {readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const [wasmPath, outDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const read = (name) => readFileSync(join(here, name), 'utf8');
const wasm = readFileSync(wasmPath).toString('base64');
const core = read('core.js');
// Inside a <script> element nothing may read as its end tag.
const scriptSafe = (js) => js.replace(/<\/(script)/gi, '<\\/$1');

const workerSource = core + '\n' + read('worker.js');
const pageScript = core + '\nconst torvelWorkerSource = ' + JSON.stringify(workerSource) + ';\n' + read('page.js');
const page = read('page.html')
  .replace('/*TORVEL_SCRIPT*/', () => scriptSafe(pageScript))
  .replace('/*TORVEL_WASM*/', () => wasm);
writeFileSync(join(outDir, 'torvel.html'), page);
writeFileSync(join(outDir, 'torvel.mjs'),
  '// TORVEL Citation Formatter as an ES module: format(bytes, {name, from, to, today, encoding}).\n' +
  core + '\nconst torvelWasm = ' + JSON.stringify(wasm) + ';\n' + read('module.js'));
