// The core's WebAssembly module as JavaScript calls it: the same in the page's worker, on its
// main thread and in the Node module. Code pages are read by the host's TextDecoder.

const torvelKinds = ['ris', 'bibtex', 'csljson', 'medline', 'endnotexml'];
const torvelForms = {rtf: 0, text: 1, html: 2, json: 3};

// ICU's names of code pages that the Encoding Standard reads otherwise: its "latin1" and
// "ascii" labels mean windows-1252, whose bytes 80-9F differ, and ASCII has no upper half.
const torvelLatin1 = new Set(['iso88591', 'latin1', 'l1', '88591', 'cp819', 'ibm819', 'isoir100', 'csisolatin1',
  'iso885911987']);
const torvelAscii = new Set(['ascii', 'usascii', 'ansix341968', 'iso646us', 'us', 'cp367', 'ibm367', 'csascii',
  '646']);
const torvelOtherNames = {macroman: 'macintosh', cp10000: 'macintosh', windows10000: 'macintosh'};

// A converter for `name` as ICU matches names (case, "-", "_" and blanks ignored), or null.
function torvelOpenCodePage(name) {
  const squeezed = name.toLowerCase().replace(/[-_\s]/g, '');
  if (torvelLatin1.has(squeezed)) return {single: 0xFF, encoding: 'iso-8859-1'};
  if (torvelAscii.has(squeezed)) return {single: 0x7F, encoding: 'us-ascii'};
  for (const label of [name, name.replace(/_/g, '-'), squeezed, torvelOtherNames[squeezed]]) {
    if (!label) continue;
    try {
      const decoder = new TextDecoder(label, {fatal: true});
      // "replacement" is the Encoding Standard's refusal of a label, not a code page.
      if (decoder.encoding !== 'replacement') return {decoder, label, encoding: decoder.encoding};
    } catch (e) {
      // not a label: try the next spelling
    }
  }
  return null;
}

// The bytes of the module as the page and the Node module carry it, in base64.
function torvelBytesOfBase64(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// Where the bytes that do not decode begin: the shortest start of `bytes` that fails.
function torvelFirstBadByte(label, bytes) {
  let good = 0, bad = bytes.length;
  while (bad - good > 1) {
    const mid = (good + bad) >>> 1;
    try {
      new TextDecoder(label, {fatal: true}).decode(bytes.subarray(0, mid), {stream: true});
      good = mid;
    } catch (e) {
      bad = mid;
    }
  }
  return bad - 1;
}

// The core's calls over an instance that `instantiate(imports)` makes, or a promise of them
// when it gives a promise (the page's main thread may not instantiate synchronously).
function torvelInstantiate(instantiate) {
  let exports = null;
  const converters = new Map();
  let nextHandle = 1;
  const u8 = () => new Uint8Array(exports.memory.buffer);
  const utf8 = new TextDecoder();
  const readUtf8 = (ptr, size) => utf8.decode(u8().subarray(ptr, ptr + size));
  const codePages = {
    codePageOpen(ptr, size) {
      const converter = torvelOpenCodePage(readUtf8(ptr, size));
      if (!converter) return 0;
      converters.set(nextHandle, converter);
      return nextHandle++;
    },
    codePageIsUtf8: (handle) => (converters.get(handle).encoding === 'utf-8' ? 1 : 0),
    codePageDecode(handle, ptr, size, flush, out, failedAt) {
      const c = converters.get(handle);
      const bytes = u8().slice(ptr, ptr + size);
      let text;
      if (c.single) {
        const bad = bytes.findIndex((b) => b > c.single);
        if (bad >= 0) {
          new DataView(exports.memory.buffer).setUint32(failedAt, bad, true);
          return 0;
        }
        const at = exports.torvel_text_append(out, bytes.length);
        new Uint16Array(exports.memory.buffer, at, bytes.length).set(bytes);
        return 1;
      }
      try {
        text = c.decoder.decode(bytes, {stream: !flush});
      } catch (e) {
        new DataView(exports.memory.buffer).setUint32(failedAt, torvelFirstBadByte(c.label, bytes), true);
        c.decoder = new TextDecoder(c.label, {fatal: true});
        return 0;
      }
      const at = exports.torvel_text_append(out, text.length);
      const units = new Uint16Array(exports.memory.buffer, at, text.length);
      for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
      return 1;
    },
    codePageClose: (handle) => void converters.delete(handle),
  };
  const made = instantiate({
    torvel: codePages,
    env: {emscripten_notify_memory_growth() {}},
    wasi_snapshot_preview1: {
      proc_exit(code) { throw new Error('torvel: the core stopped (' + code + ')'); },
      // An empty environment.
      environ_sizes_get(count, size) {
        new DataView(exports.memory.buffer).setUint32(count, 0, true);
        new DataView(exports.memory.buffer).setUint32(size, 0, true);
        return 0;
      },
      environ_get: () => 0,
    },
  });
  return made instanceof Promise ? made.then(torvelCalls) : torvelCalls(made);

  function torvelCalls(instance) {
    exports = instance.exports;
    if (exports._initialize) exports._initialize();

    const result = () => u8().slice(exports.torvel_result(), exports.torvel_result() + exports.torvel_result_size());
    const withBytes = (bytes, call) => {
      const ptr = exports.torvel_alloc(Math.max(bytes.length, 1));
      u8().set(bytes, ptr);
      try {
        return call(ptr);
      } finally {
        exports.torvel_free(ptr);
      }
    };
    const encoder = new TextEncoder();

    return {
      /// Reads a file's bytes; `kind` is one of torvelKinds or empty (by name, then content),
      /// `dialogKind` makes it an open command's kind that clear content overrides.
      /// Returns {kind, count, warnings: [{line, message}]} or {error, detail}.
      read(bytes, {name = '', kind = '', dialogKind = false, encoding = ''} = {}) {
        const nameBytes = encoder.encode(name), encodingBytes = encoder.encode(encoding);
        withBytes(bytes, (ptr) => withBytes(nameBytes, (namePtr) => withBytes(encodingBytes, (encodingPtr) =>
          exports.torvel_read(ptr, bytes.length, namePtr, nameBytes.length, torvelKinds.indexOf(kind),
            dialogKind ? 1 : 0, encodingPtr, encodingBytes.length))));
        return JSON.parse(utf8.decode(result()));
      },
      /// The list read last as `form` ("rtf", "text", "html", "json"), bytes; web pages without
      /// a date of retrieval were retrieved on `today` ({year, month, day}).
      write(form, today) {
        if (exports.torvel_write(torvelForms[form], today.year, today.month, today.day) !== 0)
          throw new Error(utf8.decode(result()));
        return result();
      },
      /// The page's list as `form` ("rtf", "text", "html"): paragraphs of runs {text, bold, italic}.
      writeRuns(paragraphs, form) {
        let units = 0;
        for (const runs of paragraphs) {
          units += 1;
          for (const run of runs) units += 3 + run.text.length;
        }
        const ptr = exports.torvel_alloc(Math.max(units, 1) * 2);
        try {
          const view = new Uint16Array(exports.memory.buffer, ptr, units);
          let i = 0;
          for (const runs of paragraphs) {
            view[i++] = runs.length;
            for (const run of runs) {
              view[i++] = (run.bold ? 1 : 0) | (run.italic ? 2 : 0);
              view[i++] = run.text.length & 0xFFFF;
              view[i++] = run.text.length >>> 16;
              for (let k = 0; k < run.text.length; ++k) view[i++] = run.text.charCodeAt(k);
            }
          }
          if (exports.torvel_write_runs(ptr, units, torvelForms[form]) !== 0) throw new Error(utf8.decode(result()));
          return result();
        } finally {
          exports.torvel_free(ptr);
        }
      },
    };
  }
}
