// Debian's Chromium, headless, through playwright-core; never a browser of its own.
import {createServer} from 'node:http';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export const chromiumPath = process.env.TORVEL_CHROMIUM || '/usr/bin/chromium';

/// A fresh headless Chromium with its own profile; close() removes it.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'torvel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    acceptDownloads: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

/// Serves the files of `dir` on the loopback address; close() stops it.
export async function serve(dir) {
  const server = createServer((req, res) => {
    try {
      const body = readFileSync(join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '')));
      res.writeHead(200, {'content-type': req.url.endsWith('.html') ? 'text/html; charset=utf-8' : 'text/javascript'});
      res.end(body);
    } catch (e) {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: 'http://127.0.0.1:' + server.address().port + '/', close: () => new Promise((r) => server.close(r))};
}
