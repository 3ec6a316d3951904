// The page's worker: reads and formats off the main thread, so a long file never freezes it.

let torvelCore = null, torvelModule = null;
const torvelUtf8 = new TextDecoder();
// Paragraphs per piece of the list the page inserts between two of its tasks.
const torvelChunkParagraphs = 500;

// The list's paragraphs from the HTML page the core writes, in pieces of whole paragraphs, each
// in a block of its own that the browser lays out only when it comes into sight.
function torvelListChunks(html) {
  const start = html.indexOf('<body>\n') + 7, end = html.lastIndexOf('</body>');
  const chunks = [];
  for (let at = start; at < end;) {
    let next = at;
    for (let n = 0; n < torvelChunkParagraphs && next < end; ++n) next = html.indexOf('</p>\n', next) + 5;
    chunks.push('<div class="chunk">' + html.slice(at, next).replaceAll('</p>\n', '</p>') + '</div>');
    at = next;
  }
  return chunks;
}

self.onmessage = (event) => {
  const m = event.data;
  try {
    if (m.type === 'init') {
      torvelModule = new WebAssembly.Module(m.wasm);
      return;
    }
    if (!torvelCore) torvelCore = torvelInstantiate((imports) => new WebAssembly.Instance(torvelModule, imports));
    if (m.type === 'open') {
      self.postMessage({type: 'progress', id: m.id, stage: 'Reading ' + m.name + '\u2026'});
      const read = torvelCore.read(new Uint8Array(m.bytes), m.options);
      if (read.error || read.count === 0) {
        self.postMessage({type: 'opened', id: m.id, read});
        return;
      }
      self.postMessage({type: 'progress', id: m.id, stage: 'Formatting ' + read.count.toLocaleString('en') + ' references\u2026'});
      const chunks = torvelListChunks(torvelUtf8.decode(torvelCore.write('html', m.today)));
      self.postMessage({type: 'opened', id: m.id, read, chunks});
    } else if (m.type === 'rtf') {
      const bytes = torvelCore.write('rtf', m.today);
      self.postMessage({type: 'rtf', id: m.id, bytes}, [bytes.buffer]);
    }
  } catch (e) {
    // A core that stopped part way is made anew for the next file.
    torvelCore = null;
    self.postMessage({type: 'failed', id: m.id, message: String(e && e.message || e)});
  }
};
