// The page: the window's four commands over the core, which reads and formats in a worker.

function torvelStart() {
  const $ = (id) => document.getElementById(id);
  const list = $('list'), fileInput = $('file'), progress = $('progress');
  const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  // The core starts once the page has been painted (or at the first command before that).
  let worker = null, core = null, coreReady = null;
  function startCore() {
    if (worker) return;
    const wasm = torvelBytesOfBase64($('torvel-wasm').textContent.trim());
    worker = new Worker(URL.createObjectURL(new Blob([torvelWorkerSource], {type: 'text/javascript'})));
    worker.onmessage = answer;
    worker.postMessage({type: 'init', wasm});
    // The main thread's own core renders the list as shown (edits included) for Copy All and Save.
    coreReady = WebAssembly.compile(wasm)
      .then((module) => torvelInstantiate((imports) => WebAssembly.instantiate(module, imports)))
      .then((made) => { core = made; });
  }
  requestAnimationFrame(() => setTimeout(startCore, 0));

  const now = new Date();
  const todayOf = (d) => ({year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate()});
  $('date').textContent = String(now.getDate()).padStart(2, '0') + '-' + months[now.getMonth()] + '-' + now.getFullYear();

  let shown = null;  // {name, today}: the file whose list is shown
  let edited = false;
  let openKind = '';  // the kind of the open command that showed the file picker
  let nextId = 1;
  const pending = new Map();
  function answer(event) {
    const m = event.data;
    const waiter = pending.get(m.id);
    if (!waiter) return;
    if (m.type === 'progress') {
      say(m.stage);
      return;
    }
    pending.delete(m.id);
    if (m.type === 'failed') waiter.reject(new Error(m.message));
    else waiter.resolve(m);
  }
  const ask = (message, transfer = []) => new Promise((resolve, reject) => {
    startCore();
    message.id = nextId++;
    pending.set(message.id, {resolve, reject});
    worker.postMessage(message, transfer);
  });
  // The next task of the event loop, without the clamping of nested timers.
  const nextTask = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });

  // Each command counts its end here, so that scripts driving the page know when it is done.
  let commandsDone = 0;
  const commandDone = () => { document.body.dataset.done = String(++commandsDone); };

  function say(text) {
    $('message').textContent = text;
  }
  function showError(message, detail) {
    const box = $('error');
    box.textContent = detail ? message + '\n' + detail : message;
    box.hidden = false;
  }
  function clearError() {
    $('error').hidden = true;
    $('error').textContent = '';
  }
  function showWarnings(warnings) {
    const lines = warnings.map((w) => (w.line ? 'line ' + w.line + ': ' + w.message : w.message));
    $('warnings').textContent = lines.join('\n');
    // Past the thousand kept, the last line counts the rest: the count is of every warning.
    const last = warnings[warnings.length - 1];
    const more = last && !last.line ? /^(\d+) more warnings are not shown$/.exec(last.message) : null;
    const count = more ? warnings.length - 1 + Number(more[1]) : warnings.length;
    $('warnings-count').textContent = count === 1 ? '1 warning' : count.toLocaleString('en-US') + ' warnings';
    $('warnings-box').hidden = warnings.length === 0;
  }

  let generation = 0;
  async function open(file, kind) {
    if (edited && !confirm('The reference list has unsaved edits. Discard them and open ' + file.name + '?')) return;
    const mine = ++generation;
    clearError();
    progress.hidden = false;
    progress.removeAttribute('value');
    try {
      const today = todayOf(new Date());
      const bytes = await file.arrayBuffer();
      const options = {name: file.name, kind, dialogKind: kind !== '', encoding: $('encoding').value};
      const {read, chunks} = await ask({type: 'open', name: file.name, bytes, options, today}, [bytes]);
      if (mine !== generation) return;
      if (read.error) {
        say('');
        showError(read.error, read.detail);
        return;
      }
      if (read.count === 0) {
        say(read.noRecords);
        return;
      }
      // The list is replaced a piece at a time, so the page answers while a long one goes in.
      $('help').hidden = true;
      list.replaceChildren();
      shown = {name: file.name, today};
      edited = false;
      progress.max = chunks.length;
      for (let i = 0; i < chunks.length; ++i) {
        list.insertAdjacentHTML('beforeend', chunks[i]);
        progress.value = i + 1;
        if (i + 1 < chunks.length) {
          say('Showing ' + ((i + 1) * 500).toLocaleString('en') + ' of ' + read.count.toLocaleString('en') + '\u2026');
          await nextTask();
          if (mine !== generation) return;
        }
      }
      say('');
      $('status').textContent = (read.count === 1 ? '1 reference' : read.count.toLocaleString('en') + ' references') +
        ' from ' + file.name;
      showWarnings(read.warnings);
      document.title = file.name + ' \u2014 TORVEL Citation Formatter';
    } catch (e) {
      if (mine === generation) showError(String(e.message || e));
    } finally {
      if (mine === generation) {
        progress.hidden = true;
        commandDone();
      }
    }
  }

  // The list as shown: paragraphs of runs, bold and italic as the markup around the text says.
  // Walked without recursion; blocks start paragraphs, <br> breaks a line within one.
  function shownParagraphs() {
    const paragraphs = [];
    let runs = null;
    const newParagraph = () => {
      runs = [];
      paragraphs.push(runs);
    };
    // The pieces the list was shown in hold paragraphs and are none.
    const isBlock = (n) => /^(P|DIV|LI|H[1-6]|BLOCKQUOTE|PRE)$/.test(n.nodeName) && !n.classList.contains('chunk');
    const styled = (n, tags, test) => {
      for (let e = n.parentElement; e && e !== list; e = e.parentElement) {
        if (tags.includes(e.nodeName) || test(e.style)) return true;
      }
      return false;
    };
    const walker = document.createTreeWalker(list, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    let lastBlock = null;
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.nodeType === Node.ELEMENT_NODE) {
        if (isBlock(n)) {
          newParagraph();
          lastBlock = n;
        } else if (n.nodeName === 'BR') {
          // A lone <br> is how an editor keeps an empty paragraph open.
          if (n.nextSibling || n.previousSibling) {
            if (!runs) newParagraph();
            runs.push({text: '\u2028', bold: false, italic: false});
          }
        }
        continue;
      }
      // Blanks between blocks are the markup's layout, not text.
      if ((n.parentNode === list || n.parentNode.classList.contains('chunk')) && !n.data.trim()) continue;
      if (!runs || (lastBlock && !lastBlock.contains(n))) newParagraph();
      runs.push({
        text: n.data,
        bold: styled(n, ['B', 'STRONG'], (s) => s.fontWeight === 'bold' || Number(s.fontWeight) >= 600),
        italic: styled(n, ['I', 'EM'], (s) => s.fontStyle === 'italic'),
      });
    }
    return paragraphs;
  }

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/rtf'}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  $('open-ris').onclick = () => { openKind = 'ris'; fileInput.click(); };
  $('open-bibtex').onclick = () => { openKind = 'bibtex'; fileInput.click(); };
  fileInput.onchange = () => {
    const file = fileInput.files[0];
    const kind = openKind;
    openKind = '';
    fileInput.value = '';
    if (file) open(file, kind);
  };
  list.addEventListener('input', () => { edited = true; });

  $('copy-all').onclick = async () => {
    clearError();
    try {
      // Copied within the click itself, as browsers let a page write to the clipboard only then;
      // the core is ready long before anyone can click, save in the first moments.
      if (!core) {
        startCore();
        await coreReady;
      }
      const paragraphs = shownParagraphs();
      const html = new TextDecoder().decode(core.writeRuns(paragraphs, 'html'));
      const text = new TextDecoder().decode(core.writeRuns(paragraphs, 'text'));
      const onCopy = (e) => {
        e.clipboardData.setData('text/html', html);
        e.clipboardData.setData('text/plain', text);
        e.preventDefault();
      };
      document.addEventListener('copy', onCopy);
      let copied;
      try {
        copied = document.execCommand('copy');
      } finally {
        document.removeEventListener('copy', onCopy);
      }
      if (!copied) {
        await navigator.clipboard.write([new ClipboardItem({
          'text/html': new Blob([html], {type: 'text/html'}),
          'text/plain': new Blob([text], {type: 'text/plain'}),
        })]);
      }
      say('Formatted references copied to clipboard.');
    } catch (e) {
      showError(String(e.message || e));
    } finally {
      commandDone();
    }
  };

  $('save-rtf').onclick = async () => {
    clearError();
    try {
      let bytes;
      if (shown && !edited) {
        // The document as the command writes it for the same file and day.
        bytes = (await ask({type: 'rtf', today: shown.today})).bytes;
      } else {
        if (!core) {
          startCore();
          await coreReady;
        }
        bytes = core.writeRuns(shownParagraphs(), 'rtf');
      }
      download(bytes, (shown ? shown.name.replace(/\.[^.]*$/, '') : 'references') + '.rtf');
      edited = false;
      say('Saved.');
    } catch (e) {
      showError(String(e.message || e));
    } finally {
      commandDone();
    }
  };

  // A file dropped anywhere on the page opens as its extension, else its content, says.
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    open(e.dataTransfer.files[0], '');
  });
  window.addEventListener('beforeunload', (e) => {
    if (edited) e.preventDefault();
  });
}
