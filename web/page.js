// The page: one run at a time of a program of the module (KORVEN1, KORVEN,
// ...: window.korvenPrograms, programs.js) in an 80x25 xterm.js terminal.
// The program's own module does all the work; this file is the terminal
// around it (runtime/platform/web.cpp calls the host made here): it hands
// over the bytes of the keys typed, shows the bytes written, reads them out
// to assistive technology line by line, and says how the run ended.
//
// A run is the program's ordinary command line,
//   KORVEN1 --svg plot.svg --log sesion.log
// and the two files are the page's: the plot, drawn beside or below the
// terminal as far as the run has got each time it waits, and the
// program's own transcript, which "Guardar la sesión" downloads (the log
// so far while the run goes), so a saved session checks with --check.
//
// Each run has a host of its own.  A run that is left (another program
// chosen, restarted, the page closed) keeps its host: its waits never end
// and its writes go nowhere, so no key reaches a run it was not typed into.
//
// window.korvenPage.listen({start(program), output(text), end(status)}) is
// told of each run, its standard output as text, and its exit status.
'use strict';

(() => {
  const kCols = 80;
  const kRows = 25;
  // The page gets the browser back at least this often while a run writes.
  const kSliceMs = 25;
  // Bytes handed to the terminal and not yet drawn, above which a run
  // waits for the terminal (a run left behind leaves at most these).
  const kBacklog = 1 << 16;
  const kPlotFile = 'plot.svg';
  const kLogFile = 'sesion.log';
  const kCommandLine = ['--svg', kPlotFile, '--log', kLogFile];

  const $ = (id) => document.getElementById(id);
  const statusEl = $('status');
  const againButton = $('again');
  const restartButton = $('restart');
  const ctrlCButton = $('ctrl-c');
  const saveButton = $('save');
  const listeners = [];
  const encoder = new TextEncoder();
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;

  // The module that holds every program (korven.js) defines its factory,
  // window.korven, once; it is fetched at once, while the terminal is set
  // up.
  let loaded = null;
  function load() {
    if (!loaded) {
      loaded = new Promise((resolve, reject) => {
        const s = document.createElement('script');
        s.src = 'korven.js';
        s.onload = () => resolve(window.korven);
        s.onerror = () => reject(new Error('no se pudo cargar korven.js'));
        document.head.appendChild(s);
      });
    }
    return loaded;
  }
  load();

  // Installed, the page reloads without the network (sw.js); a page
  // opened from a file needs none.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // --- The programs ----------------------------------------------------------------------

  const programs = window.korvenPrograms || [];
  const noticeEl = $('notice');
  const byName = (name) => programs.find((p) => p.name.toLowerCase() === String(name).toLowerCase());

  // The chooser: one radio button per program, in the list's order.
  const chooser = $('programs');
  for (const p of programs) {
    const label = document.createElement('label');
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = 'program';
    radio.value = p.name;
    const code = document.createElement('code');
    code.textContent = p.name;
    label.append(radio, ' ', code, ` ${p.function}`);
    chooser.appendChild(label);
  }

  // The program the address asks for (index.html?program=korven), any case.
  function asked() {
    const name = new URLSearchParams(location.search).get('program');
    if (name === null || byName(name)) return name === null ? programs[0] : byName(name);
    noticeEl.textContent = `No hay ningún programa «${name}»; se abre ${programs[0].name}. ` +
      `Los programas son: ${programs.map((p) => p.name).join(', ')}.`;
    noticeEl.hidden = false;
    return programs[0];
  }

  function showInAddress(program) {
    try {
      const url = new URL(location.href);
      url.searchParams.set('program', program);
      history.replaceState(null, '', url);
    } catch (e) {
      // An address that cannot change (a sandboxed frame) keeps the old one.
    }
  }

  // --- The terminal ------------------------------------------------------------------

  Terminal.strings.promptLabel = 'Entrada del programa: escribe aquí las respuestas';
  Terminal.strings.tooMuchOutput = 'Demasiada salida para leerla en voz alta';
  const term = new Terminal({
    cols: kCols, rows: kRows, scrollback: 2000, cursorBlink: !reducedMotion,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace', fontSize: 15,
  });
  term.open($('terminal'));

  // Copies text to the clipboard; false when the browser refuses.
  async function copy(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (e) {
      const put = (ev) => { ev.clipboardData.setData('text/plain', text); ev.preventDefault(); };
      document.addEventListener('copy', put, {once: true});
      const done = document.execCommand('copy');
      document.removeEventListener('copy', put);
      return done;
    }
  }

  // Tab leaves the terminal, so the page can be used from the keyboard
  // alone (the programs read no tab: a number line is ended by Enter).
  // Ctrl+C and Ctrl+Shift+C copy a selection, as in a terminal window;
  // without one they are Ctrl-C.
  term.attachCustomKeyEventHandler((e) => {
    if (e.key === 'Tab') return false;
    if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'c' || e.key === 'C')) {
      if (e.type !== 'keydown') return false;
      e.preventDefault();
      if (term.hasSelection()) {
        copy(term.getSelection());
        term.clearSelection();
      } else if (current) {
        current.type('\x03');
      }
      return false;
    }
    return true;
  });

  // --- The terminal's size -------------------------------------------------------------
  //
  // The terminal keeps its 80 columns: the font is as large as its box
  // allows, at most kFontLargest px, times the reader's own steps (A− and
  // A+, remembered); a terminal larger than its box scrolls inside it.
  const kFontLargest = 16;
  const kFontSmallest = 5;
  const kStepsKey = 'korven.letra';
  const boxEl = $('terminal-box');
  let steps = 0;
  try { steps = Math.max(-6, Math.min(10, Number(localStorage.getItem(kStepsKey)) || 0)); } catch (e) { /* no storage */ }

  function fit() {
    const screenEl = term.element.querySelector('.xterm-screen');
    const width = screenEl ? screenEl.getBoundingClientRect().width : 0;
    if (!width) return;
    const style = getComputedStyle($('terminal'));
    const room = boxEl.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const now = term.options.fontSize;
    const fitted = Math.floor((now * room / width) * 4) / 4 - 0.25;
    const size = Math.max(kFontSmallest, Math.round(Math.min(kFontLargest, fitted) * 1.1 ** steps * 4) / 4);
    if (size !== now) term.options.fontSize = size;
  }
  let fitFrame = 0;
  const fitSoon = () => { if (!fitFrame) fitFrame = requestAnimationFrame(() => { fitFrame = 0; fit(); fit(); }); };
  new ResizeObserver(fitSoon).observe(boxEl);
  if (document.fonts) document.fonts.ready.then(fitSoon);
  fit();
  fit();
  function step(by) {
    steps = Math.max(-6, Math.min(10, steps + by));
    try { localStorage.setItem(kStepsKey, String(steps)); } catch (e) { /* no storage */ }
    fit();
    fit();
    term.focus();
  }
  $('font-smaller').addEventListener('click', () => step(-1));
  $('font-larger').addEventListener('click', () => step(1));

  // --- What is heard -----------------------------------------------------------------
  //
  // The program's output for assistive technology: a polite log beside
  // the terminal, one element per line of output in reading order.  A
  // line comes whole at its new line, or in parts each time the program
  // waits for a key (a prompt, then each key's echo as it is typed), so
  // every part is read out once and the screen is never read again.  The
  // log keeps the last kHeardLines lines.
  const kHeardLines = 300;
  class Heard {
    constructor(el) { this.el = el; this.reset(); }
    reset() {
      this.el.textContent = '';
      this.decoder = new TextDecoder();
      this.pending = '';    // the current line's text not yet in the log
      this.open = false;    // the log's last line is the current line
      this.items = [];      // what the next frame adds to the log
      this.frame = 0;
    }
    // Bytes of standard output (or error), as the terminal is given them.
    add(bytes) {
      const text = this.decoder.decode(bytes, {stream: true})
        .replace(/\x1b\[2J|\x1bc/g, '\n').replace(/\x1b\[[0-9;?]*[A-Za-z]/g, '').replace(/\t/g, ' ');
      const lines = text.split('\n');
      for (let k = 0; k < lines.length; ++k) {
        if (k > 0) this.endLine();
        this.put(lines[k]);
      }
    }
    put(piece) {
      if (piece.indexOf('\b') < 0) { this.pending += piece.replace(/\r/g, ''); return; }
      for (const ch of piece) {
        if (ch !== '\b') { if (ch !== '\r') this.pending += ch; continue; }
        if (this.pending) this.pending = this.pending.slice(0, -1);
        else if (this.open) this.queue({erase: 1});
      }
    }
    endLine() {
      const text = this.open ? this.pending : this.pending.trim();
      if (text.trim()) this.queue({text, continues: this.open});
      this.pending = '';
      this.open = false;
    }
    // The program waits: what it wrote of the current line is heard now.
    flush() {
      if (!this.pending) return;
      this.queue({text: this.open ? this.pending : this.pending.trimStart(), continues: this.open});
      this.pending = '';
      this.open = true;
    }
    queue(item) {
      this.items.push(item);
      if (!this.frame) this.frame = requestAnimationFrame(() => this.show());
    }
    show() {
      this.frame = 0;
      let items = this.items;
      this.items = [];
      // A burst of output (a pasted session) adds only what the log keeps.
      if (items.length > 2 * kHeardLines) {
        items = items.slice(-kHeardLines).filter((it) => it.text !== undefined);
        if (items.length) items[0].continues = false;
        this.el.textContent = '';
      }
      for (const it of items) {
        const last = this.el.lastElementChild;
        if (it.erase) {
          if (last && last.lastChild) {
            const t = last.lastChild;
            if (t.data.length > 1) t.data = t.data.slice(0, -1); else t.remove();
          }
        } else if (it.continues && last) {
          last.appendChild(document.createTextNode(it.text));
        } else {
          const line = document.createElement('div');
          line.textContent = it.text;
          this.el.appendChild(line);
        }
      }
      while (this.el.childElementCount > kHeardLines) this.el.firstElementChild.remove();
    }
  }
  const heard = new Heard($('heard'));

  // --- One run -------------------------------------------------------------------------

  // The keys typed into a run and not read yet: chunks of bytes.
  class KeyQueue {
    constructor() { this.chunks = []; this.at = 0; this.waiter = null; }
    push(bytes) {
      if (!bytes.length) return;
      this.chunks.push(bytes);
      if (this.waiter) { const w = this.waiter; this.waiter = null; w(this.take()); }
    }
    // Drops the keys not read yet: Ctrl-C goes before what is still to
    // come of a paste, as a terminal flushes its input on an interrupt.
    clear() { this.chunks = []; this.at = 0; }
    take() {
      while (this.chunks.length && this.at >= this.chunks[0].length) { this.chunks.shift(); this.at = 0; }
      return this.chunks.length ? this.chunks[0][this.at++] : -1;
    }
    wait(ms) {
      return new Promise((resolve) => {
        let timer = null;
        this.waiter = (b) => { if (timer !== null) clearTimeout(timer); resolve(b); };
        if (ms >= 0) timer = setTimeout(() => { this.waiter = null; resolve(-1); }, ms);
      });
    }
  }

  // A macrotask, sooner than setTimeout's clamped delay.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  const nextTurn = () => new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });

  // A file the program writes (plot.svg, sesion.log): what it wrote, and
  // the drafts it shows of it as far as the run has got.
  class OutputFile {
    constructor(path) { this.path = path; this.chunks = []; this.size = 0; this.draft = null; this.done = false; }
    write(bytes) { this.chunks.push(bytes); this.size += bytes.length; }
    written() {
      if (this.chunks.length !== 1) {
        const all = new Uint8Array(this.size);
        let at = 0;
        for (const c of this.chunks) { all.set(c, at); at += c.length; }
        this.chunks = [all];
      }
      return this.chunks[0];
    }
    // The file as it stands: whole once the run has finished it.
    bytes() { return this.done || !this.draft || this.draft.length < this.size ? this.written() : this.draft; }
  }

  // The run's command line given to main, awaited to its end: under
  // Asyncify the module's callMain returns at the run's first wait, and
  // an asynchronous call of main gives the status it returns at the end.
  function runMain(instance, program, args) {
    const words = [program, ...args].map((w) => encoder.encode(`${w}\0`));
    const table = 4 * (words.length + 1);
    // main copies its arguments at once: the module's stack will do
    // where it exports no malloc.
    const at = (instance._malloc || instance.stackAlloc)(table + words.reduce((n, w) => n + w.length, 0));
    const memory = Object.values(instance.asm).find((v) => v instanceof WebAssembly.Memory);
    const heap = new Uint8Array(memory.buffer);
    const view = new DataView(memory.buffer);
    let p = at + table;
    words.forEach((w, k) => { view.setUint32(at + 4 * k, p, true); heap.set(w, p); p += w.length; });
    view.setUint32(at + 4 * words.length, 0, true);
    return instance.ccall('main', 'number', ['number', 'number'], [words.length, at], {async: true});
  }

  class Run {
    constructor(program, onEnd) {
      this.program = program;
      this.keys = new KeyQueue();
      this.typed = 0;
      this.live = true;
      this.status = null;
      this.instance = null;
      this.onEnd = onEnd;
      this.startedAt = new Date();
      this.backlog = 0;
      this.drained = null;
      this.sliceStart = performance.now();
      this.decoder = new TextDecoder();
      // The files the program writes: descriptor -> OutputFile.
      this.files = new Map();
    }

    // The host runtime/platform/web.cpp calls.
    host() {
      const run = this;
      return {
        keyboard: true,
        clearScreen: true,
        terminal: (fd) => fd <= 2,
        write(fd, bytes) {
          if (!run.live) return true;
          if (fd > 2) return run.fileWrite(fd, bytes.slice());
          run.show(bytes.slice());
          return true;
        },
        createFile: (path) => run.createFile(path),
        openFile: () => -1,
        closeFile: (fd) => run.closeFile(fd),
        draft: (fd, bytes) => { if (run.live) run.fileDraft(fd, bytes.slice()); },
        read: () => null,
        takeKey: () => (run.live ? run.keys.take() : -1),
        waitKey: (ms) => {
          if (!run.live) return new Promise(() => {});
          heard.flush();
          return run.resting(run.keys.wait(ms));
        },
        busy: () => performance.now() - run.sliceStart > kSliceMs || run.backlog > kBacklog,
        yieldToPage: () => run.resting(run.backlog > kBacklog ? run.drain() : nextTurn()),
        exit: (status) => run.end(status),
      };
    }

    // A wait of the program: the slice of time it may run starts anew
    // after it.
    resting(promise) {
      return promise.then((v) => { this.sliceStart = performance.now(); return v; });
    }

    show(bytes) {
      this.backlog += bytes.length;
      term.write(bytes, () => {
        this.backlog -= bytes.length;
        if (this.drained && this.backlog <= kBacklog / 4) { const d = this.drained; this.drained = null; d(); }
      });
      heard.add(bytes);
      if (listeners.length) {
        const text = this.decoder.decode(bytes, {stream: true});
        for (const l of listeners) if (l.output) l.output(text);
      }
    }

    drain() { return new Promise((resolve) => { this.drained = resolve; }); }

    createFile(path) {
      const fd = 3 + this.files.size;
      this.files.set(fd, new OutputFile(path));
      return fd;
    }

    fileWrite(fd, bytes) {
      const f = this.files.get(fd);
      if (!f) return false;
      f.write(bytes);
      return true;
    }

    fileDraft(fd, bytes) {
      const f = this.files.get(fd);
      if (!f) return;
      f.draft = bytes;
      this.changed(f);
    }

    closeFile(fd) {
      const f = this.files.get(fd);
      if (!f || !this.live) return;
      f.done = true;
      this.changed(f);
    }

    file(path) {
      for (const f of this.files.values()) if (f.path === path) return f;
      return null;
    }

    // A file has news: the plot is drawn anew, the session can be saved.
    changed(f) {
      if (this !== current) return;
      if (f.path === kPlotFile) showPlot(f.bytes());
      if (f.path === kLogFile) saveButton.disabled = false;
    }

    type(text) {
      if (!this.live || this.status !== null) return;
      const interrupt = text.lastIndexOf('\x03');
      if (interrupt >= 0) {
        this.keys.clear();
        text = text.slice(interrupt);
      }
      this.typed += text.length;
      this.keys.push(encoder.encode(text));
    }

    end(status) {
      if (this.status !== null || !this.live) return;
      this.status = status;
      // What an interrupt or a fault wrote of the files is all of them.
      for (const f of this.files.values()) {
        f.done = true;
        this.changed(f);
      }
      heard.flush();
      // As a shell does, the next line starts at the left edge.
      term.write('', () => { if (term.buffer.active.cursorX !== 0) term.write('\r\n'); this.onEnd(this); });
    }

    leave() { this.live = false; }
  }

  // --- The page ------------------------------------------------------------------------

  // How a run ended, in the program's own words: the module says it for
  // each status a run in the page can end with, asked before the run
  // starts (a module that has ended may answer nothing).
  const kStatuses = [0, 1, 2, 3, 130];
  function statusTexts(instance) {
    const texts = {};
    for (const s of kStatuses) texts[s] = instance.ccall('korven_status_text', 'string', ['number'], [s]);
    return texts;
  }
  function statusText(run) {
    const texts = run.texts || {};
    return texts[run.status] || texts[0] || '';
  }

  let current = null;

  // --- The plot ------------------------------------------------------------------------
  //
  // The program's own SVG, shown as an image (its styles stay inside it),
  // with a short text beside it: the verdict, the bracket, the counts.
  // Until the run has a point to draw, there is no plot to show.

  // The largest plot drawn in the page.  A session of thousands of
  // tabulations has a plot of megabytes, which would hold the page up for
  // seconds each time it is drawn: it is not drawn, the page says so, and
  // "Guardar la gráfica" still saves it whole.
  const kPlotShownMax = 2 << 20;
  const plotEl = $('plot');
  const plotImage = $('plot-image');
  const plotSummary = $('plot-summary');
  const savePlotButton = $('save-plot');
  const enlargeButton = $('plot-enlarge');
  // The plot's document as the run last showed it, decoded when asked for.
  let plotShown = null;
  let plotUrl = null;
  const plotText = () => (plotShown ? new TextDecoder().decode(plotShown) : '');
  // The plot is drawn once a frame at most, from the latest copy: a run
  // that waits thousands of times in a burst (a pasted session) does not
  // draw each one.
  let plotBytes = null;
  let plotFrame = 0;

  const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
  // What the plot shows, in words: from its head (the verdict) and the
  // attributes of its first and last marks.
  function summary(text, running) {
    const parts = [];
    const verdict = /<text class="(?:verdict|end)"[^>]*>([^<]*)</.exec(text.slice(0, 4096));
    if (verdict && !running) parts.push(unescape(verdict[1]));
    const tab = (text.match(/ data-tab="/g) || []).length;
    if (tab) parts.push(`${tab.toLocaleString('es')} puntos tabulados`);
    const first = / data-i="1" data-a="([^"]*)" data-c="[^"]*" data-b="([^"]*)"/.exec(text);
    if (first) parts.push(`intervalo inicial [${first[1]}, ${first[2]}]`);
    const last = text.lastIndexOf(' data-i="');
    if (last >= 0) {
      const n = Number(/ data-i="(\d+)"/.exec(text.slice(last, last + 32))[1]);
      parts.push(`${n.toLocaleString('es')} ${n === 1 ? 'iteración' : 'iteraciones'}`);
    }
    if (running) parts.push('en marcha');
    return parts.join('; ');
  }
  const hasMarks = (text) => / data-(?:tab|i|root)="/.test(text);

  function drawPlot() {
    plotFrame = 0;
    const bytes = plotBytes;
    plotBytes = null;
    const running = !!current && current.status === null;
    if (plotUrl) { URL.revokeObjectURL(plotUrl); plotUrl = null; }
    plotShown = bytes;
    savePlotButton.disabled = !bytes;
    if (!bytes) { plotEl.hidden = true; return; }
    if (bytes.length > kPlotShownMax) {
      const kib = Math.round(bytes.length / 1024).toLocaleString('es');
      plotImage.hidden = true;
      enlargeButton.hidden = true;
      plotSummary.textContent = `La gráfica (${kib} KiB) es demasiado grande para dibujarla aquí; ` +
        '"Guardar la gráfica (SVG)" la guarda entera.';
      plotEl.className = 'too-large';
      plotEl.hidden = false;
      return;
    }
    const text = plotText();
    if (!hasMarks(text)) { plotEl.hidden = true; return; }
    plotUrl = URL.createObjectURL(new Blob([bytes], {type: 'image/svg+xml'}));
    plotImage.src = plotUrl;
    $('plot-large-image').src = plotUrl;
    const title = /<title>([^<]*)<\/title>/.exec(text);
    plotImage.alt = `Gráfica de ${title ? unescape(title[1]) : 'la ejecución'}`;
    plotSummary.textContent = summary(text, running);
    plotImage.hidden = false;
    enlargeButton.hidden = false;
    plotEl.className = '';
    plotEl.hidden = false;
  }

  // bytes: the plot's document, or null for none.
  function showPlot(bytes) {
    plotBytes = bytes;
    if (!plotFrame) plotFrame = requestAnimationFrame(drawPlot);
  }

  // The plot over the whole window, until Escape or "Cerrar".
  const largeDialog = $('plot-large');
  enlargeButton.addEventListener('click', () => largeDialog.showModal());
  $('plot-large-close').addEventListener('click', () => largeDialog.close());
  largeDialog.addEventListener('close', () => enlargeButton.focus());

  function setStatus(text, kind) {
    statusEl.textContent = text;
    statusEl.className = kind || '';
  }

  function controls(state) {
    document.body.dataset.state = state;
    againButton.hidden = state !== 'ended';
    restartButton.disabled = state === 'ended';
    ctrlCButton.disabled = state === 'ended';
  }

  function ended(run) {
    if (run !== current) return;
    setStatus(`${run.program} ${statusText(run)} (estado de salida ${run.status}). Enter: ejecutar otra vez.`,
              run.status === 0 ? 'ended' : 'failed');
    controls('ended');
    document.body.dataset.status = String(run.status);
    // The end of the run and "Ejecutar otra vez" in view, once the
    // terminal has drawn its last line.
    const inView = () => $('status-line').scrollIntoView({block: 'nearest'});
    inView();
    requestAnimationFrame(inView);
    for (const l of listeners) if (l.end) l.end(run.status);
  }

  async function start(program) {
    if (current) current.leave();
    const run = new Run(program, ended);
    current = run;
    // The reset goes through the terminal's queue, after what a run left
    // behind had written and the terminal has not drawn yet.
    term.write('\x1bc');
    heard.reset();
    showPlot(null);
    saveButton.disabled = true;
    $('title-program').textContent = program;
    document.title = `${program}: bisección`;
    const radio = document.querySelector(`input[name=program][value="${program}"]`);
    if (radio) radio.checked = true;
    showInAddress(program);
    delete document.body.dataset.status;
    controls('loading');
    setStatus(`Cargando ${program}…`);
    for (const l of listeners) if (l.start) l.start(program);
    term.focus();
    try {
      const factory = await load();
      if (run !== current) return;
      const instance = await factory({korvenHost: run.host(), korvenProgram: program});
      if (run !== current) return;
      run.instance = instance;
      run.texts = statusTexts(instance);
      controls('running');
      setStatus(`${program} en marcha`);
      run.end(await runMain(instance, program, kCommandLine));
    } catch (e) {
      // An ExitStatus is the normal end of a run that the host has seen.
      if (run.status === null && run === current) setStatus(`${program}: ${e && e.message ? e.message : e}`, 'failed');
    }
  }

  term.onData((data) => {
    if (!current) return;
    if (current.status !== null) {
      if (data === '\r') start(current.program);
      return;
    }
    current.type(data);
  });

  // Another program: a run that has been typed into is left only when
  // the reader says so.
  const going = () => !!current && current.status === null && current.typed > 0;
  for (const radio of document.querySelectorAll('input[name=program]')) {
    radio.addEventListener('change', () => {
      if (going() && !confirm(`¿Dejar la ejecución de ${current.program} y empezar ${radio.value}?`)) {
        document.querySelector(`input[name=program][value="${current.program}"]`).checked = true;
        return;
      }
      start(radio.value);
    });
  }
  againButton.addEventListener('click', () => start(current.program));
  restartButton.addEventListener('click', () => start(current.program));
  ctrlCButton.addEventListener('click', () => { if (current) current.type('\x03'); term.focus(); });

  function download(body, type, name) {
    const blob = new Blob([body], {type});
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
  // A name a class's files sort by: program, then the date and time the
  // run started (KORVEN1-2027-01-02-1530.log).
  function stamp(d) {
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}`;
  }
  const sessionLog = () => {
    const f = current && current.file(kLogFile);
    return f ? f.bytes() : null;
  };
  saveButton.addEventListener('click', () => {
    const log = sessionLog();
    if (log) download(log, 'text/plain;charset=utf-8', `${current.program}-${stamp(current.startedAt)}.log`);
  });
  savePlotButton.addEventListener('click', () => {
    if (current && plotShown) {
      download(plotShown, 'image/svg+xml;charset=utf-8', `${current.program}-${stamp(current.startedAt)}.svg`);
    }
  });

  window.korvenPage = {
    listen(listener) { listeners.push(listener); },
    // For the tests: the terminal's lines, the session's log, the run's state.
    screen() {
      const b = term.buffer.active;
      const lines = [];
      for (let y = 0; y < kRows; ++y) lines.push(b.getLine(b.viewportY + y).translateToString(true).replace(/ +$/, ''));
      return lines;
    },
    log: () => { const l = sessionLog(); return l ? new TextDecoder().decode(l) : ''; },
    plot: plotText,
    status: () => (current ? current.status : null),
    // Nothing left to do until a key comes: the program waits for one (or
    // has ended) and the terminal has drawn everything written.
    settled: () => !!current && (current.keys.waiter !== null || document.body.dataset.state === 'ended') &&
      current.backlog === 0,
    term,
  };

  if (programs.length) start(asked().name);
  else setStatus('Falta la lista de programas (programs.js).', 'failed');
})();
