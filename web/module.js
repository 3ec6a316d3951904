let torvelModuleCore = null;

function torvelToday(today) {
  if (today === undefined) today = new Date();
  if (today instanceof Date) return {year: today.getFullYear(), month: today.getMonth() + 1, day: today.getDate()};
  if (typeof today === 'string') {
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(today);
    if (!m) throw new RangeError('today takes a date as YYYY-MM-DD');
    return {year: Number(m[1]), month: Number(m[2]), day: Number(m[3])};
  }
  return today;
}

/// Formats a bibliography file's bytes (a Uint8Array) as the torvel command does.
/// Options: name (the file's name, whose extension tells its kind), from (ris, bibtex,
/// csljson, medline, endnotexml), to (rtf, the default, text, html, json), today (a Date,
/// "YYYY-MM-DD" or {year, month, day}: the date of retrieval of web pages without one; by
/// default today), encoding (a code page to read the file from).
/// Returns {output, warnings, error}: output a Uint8Array for rtf (code page 1252), a string
/// otherwise, null on failure; warnings [{line, message}]; error the message, or null.
export function format(bytes, {name = '', from = '', to = 'rtf', today, encoding = ''} = {}) {
  if (!(to in torvelForms)) throw new RangeError('to is one of rtf, text, html, json');
  if (from && !torvelKinds.includes(from)) throw new RangeError('from is one of ' + torvelKinds.join(', '));
  const day = torvelToday(today);
  if (!torvelModuleCore) {
    const wasm = torvelBytesOfBase64(torvelWasm);
    torvelModuleCore = torvelInstantiate((imports) => new WebAssembly.Instance(new WebAssembly.Module(wasm), imports));
  }
  try {
    const read = torvelModuleCore.read(bytes, {name, kind: from, encoding});
    if (read.error) return {output: null, warnings: [], error: read.error + (read.error.endsWith('.') ? ' ' : '. ') + read.detail};
    if (read.count === 0) return {output: null, warnings: read.warnings, error: read.noRecords};
    const output = torvelModuleCore.write(to, day);
    return {output: to === 'rtf' ? output : new TextDecoder().decode(output), warnings: read.warnings, error: null};
  } catch (e) {
    // A core that stopped part way is not used again.
    torvelModuleCore = null;
    throw e;
  }
}
