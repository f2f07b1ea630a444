// The page: one run at a time of KORVEN1 or KORVEN in an 80x25 xterm.js
// terminal.  The program's own module does all the work; this file is the
// terminal around it (runtime/platform/web.cpp calls the host made here):
// it hands over the bytes of the keys typed, shows the bytes written, keeps
// a transcript, and says how the run ended.
//
// Each run has a host of its own.  A run that is left (another program
// chosen, the page closed) keeps its host: its waits never end and its
// writes go nowhere, so no key reaches a run it was not typed into.
//
// Beside the terminal the plot of the run: the program draws it itself
// into its file plot.svg (it is started as with --svg plot.svg), and shows
// it here as far as it has got whenever it waits, so the plot grows with
// the tabulation and the rows; "Guardar la gráfica" downloads it.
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

  const $ = (id) => document.getElementById(id);
  const statusEl = $('status');
  const againButton = $('again');
  const listeners = [];
  const encoder = new TextEncoder();

  // The module that holds both programs (korven.js) defines its factory,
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

  // The program asked for (index.html?program=KORVEN).
  const asked = new URLSearchParams(location.search).get('program') === 'KORVEN' ? 'KORVEN' : 'KORVEN1';

  const term = new Terminal({
    cols: kCols, rows: kRows, scrollback: 2000, cursorBlink: true,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace', fontSize: 15,
  });
  term.open($('terminal'));
  // Tab leaves the terminal, so the page can be used from the keyboard
  // alone (the programs read no tab: a number line is ended by Enter).
  term.attachCustomKeyEventHandler((e) => e.key !== 'Tab');

  // --- The transcript --------------------------------------------------------------
  //
  // What the terminal showed, line by line, as UTF-8 text: a clear screen
  // starts a new screen after a blank line, and Backspace's echo takes
  // back the character it erased.
  class Transcript {
    constructor() { this.lines = []; this.line = []; this.col = 0; this.decoder = new TextDecoder(); }
    add(bytes) {
      const text = this.decoder.decode(bytes, {stream: true}).replace(/\x1b\[H\x1b\[2J/g, '\f');
      for (const ch of text) this.put(ch);
    }
    put(ch) {
      if (ch === '\n') { this.lines.push(this.line.join('').trimEnd()); this.line = []; this.col = 0; }
      else if (ch === '\r') this.col = 0;
      else if (ch === '\b') this.col = Math.max(0, this.col - 1);
      else if (ch === '\t') { const to = (Math.floor(this.col / 8) + 1) * 8; while (this.col < to) this.put(' '); }
      else if (ch === '\f') { if (this.line.length) this.put('\n'); this.lines.push(''); }
      else if (ch >= ' ') { while (this.line.length < this.col) this.line.push(' '); this.line[this.col++] = ch; }
    }
    text() { return this.lines.concat(this.line.length ? [this.line.join('').trimEnd()] : []).join('\n') + '\n'; }
  }

  // --- One run -------------------------------------------------------------------------

  // The keys typed into a run and not read yet: chunks of bytes.
  class KeyQueue {
    constructor() { this.chunks = []; this.at = 0; this.waiter = null; }
    push(bytes) {
      if (!bytes.length) return;
      this.chunks.push(bytes);
      if (this.waiter) { const w = this.waiter; this.waiter = null; w(this.take()); }
    }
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

  class Run {
    constructor(program, onEnd) {
      this.program = program;
      this.keys = new KeyQueue();
      this.live = true;
      this.status = null;
      this.onEnd = onEnd;
      this.transcript = new Transcript();
      this.backlog = 0;
      this.drained = null;
      this.sliceStart = performance.now();
      this.decoder = new TextDecoder();
      // The files the program writes: descriptor -> {path, bytes}.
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
        closeFile: () => {},
        draft: (fd, bytes) => { if (run.live) run.showFile(fd, bytes.slice()); },
        read: () => null,
        takeKey: () => (run.live ? run.keys.take() : -1),
        waitKey: (ms) => (run.live ? run.resting(run.keys.wait(ms)) : new Promise(() => {})),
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
      this.transcript.add(bytes);
      const text = this.decoder.decode(bytes, {stream: true});
      for (const l of listeners) if (l.output) l.output(text);
    }

    drain() { return new Promise((resolve) => { this.drained = resolve; }); }

    createFile(path) {
      const fd = 3 + this.files.size;
      this.files.set(fd, {path, bytes: new Uint8Array(0)});
      return fd;
    }

    fileWrite(fd, bytes) {
      const f = this.files.get(fd);
      if (!f) return false;
      const all = new Uint8Array(f.bytes.length + bytes.length);
      all.set(f.bytes);
      all.set(bytes, f.bytes.length);
      f.bytes = all;
      this.showFile(fd, all);
      return true;
    }

    // The file as far as the run has got; the plot is drawn beside the terminal.
    showFile(fd, bytes) {
      const f = this.files.get(fd);
      if (f && f.path === kPlotFile && this === current) showPlot(bytes);
    }

    type(text) { if (this.live && this.status === null) this.keys.push(encoder.encode(text)); }

    end(status) {
      if (this.status !== null || !this.live) return;
      this.status = status;
      // As a shell does, the next line starts at the left edge.
      term.write('', () => { if (term.buffer.active.cursorX !== 0) term.write('\r\n'); this.onEnd(this); });
    }

    leave() { this.live = false; }
  }

  // --- The page ------------------------------------------------------------------------

  const meaning = {
    0: 'terminó',
    1: 'terminó: no se pudo leer la entrada o escribir la salida',
    3: 'terminó por un error de coma flotante',
    130: 'interrumpido con Ctrl-C',
  };

  let current = null;

  // --- The plot ------------------------------------------------------------------------

  const kPlotFile = 'plot.svg';
  // The largest plot drawn in the page.  A session of thousands of
  // tabulations has a plot of megabytes, which would hold the page up for
  // seconds each time it is drawn: it is not drawn, the page says so, and
  // "Guardar la gráfica" still saves it whole.
  const kPlotShownMax = 2 << 20;
  const plotEl = $('plot');
  const savePlotButton = $('save-plot');
  // The plot's document as the run last showed it, decoded when asked for.
  let plotShown = null;
  const plotText = () => (plotShown ? new TextDecoder().decode(plotShown) : '');
  // The plot is drawn once a frame at most, from the latest copy: a run
  // that waits thousands of times in a burst (a pasted session) does not
  // draw each one.
  let plotBytes = null;
  let plotFrame = 0;

  function drawPlot() {
    plotFrame = 0;
    plotShown = plotBytes;
    plotBytes = null;
    if (plotShown && plotShown.length > kPlotShownMax) {
      const kib = Math.round(plotShown.length / 1024).toLocaleString('es');
      plotEl.innerHTML = '';
      plotEl.textContent = `La gráfica (${kib} KiB) es demasiado grande para dibujarla aquí; ` +
        '"Guardar la gráfica (SVG)" la guarda entera.';
      plotEl.className = 'too-large';
    } else {
      // The document's own XML declaration has no place inside the page.
      plotEl.innerHTML = plotText().replace(/^<\?xml[^>]*>\s*/, '');
      plotEl.className = '';
    }
    plotEl.hidden = !plotShown;
    savePlotButton.disabled = !plotShown;
  }

  // bytes: the plot's document, or null for none.
  function showPlot(bytes) {
    plotBytes = bytes;
    if (!plotFrame) plotFrame = requestAnimationFrame(drawPlot);
  }

  function setStatus(text, kind) {
    statusEl.textContent = text;
    statusEl.className = kind || '';
  }

  function ended(run) {
    if (run !== current) return;
    const what = meaning[run.status] || 'terminó';
    setStatus(`${run.program} ${what} (estado de salida ${run.status}). Enter: ejecutar otra vez.`,
              run.status === 0 ? 'ended' : 'failed');
    document.body.dataset.state = 'ended';
    document.body.dataset.status = String(run.status);
    againButton.hidden = false;
    for (const l of listeners) if (l.end) l.end(run.status);
  }

  async function start(program) {
    if (current) current.leave();
    const run = new Run(program, ended);
    current = run;
    // The reset goes through the terminal's queue, after what a run left
    // behind had written and the terminal has not drawn yet.
    term.write('\x1bc');
    showPlot(null);
    againButton.hidden = true;
    $('title-program').textContent = program;
    document.body.dataset.state = 'running';
    delete document.body.dataset.status;
    setStatus(`${program} en marcha`);
    for (const l of listeners) if (l.start) l.start(program);
    term.focus();
    try {
      const factory = await load();
      if (run !== current) return;
      const instance = await factory({korvenHost: run.host(), korvenProgram: program});
      if (run !== current) return;
      run.end(await instance.ccall('korven_main_plotted', 'number', [], [], {async: true}));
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

  const chosen = () => document.querySelector('input[name=program]:checked').value;
  for (const radio of document.querySelectorAll('input[name=program]')) {
    radio.addEventListener('change', () => start(chosen()));
  }
  againButton.addEventListener('click', () => start(current ? current.program : chosen()));
  $('ctrl-c').addEventListener('click', () => { if (current) current.type('\x03'); term.focus(); });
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
  $('save').addEventListener('click', () => {
    if (current) download(current.transcript.text(), 'text/plain;charset=utf-8', `${current.program}-sesion.txt`);
  });
  savePlotButton.addEventListener('click', () => {
    if (current && plotShown) download(plotShown, 'image/svg+xml;charset=utf-8', `${current.program}-grafica.svg`);
  });

  window.korvenPage = {
    listen(listener) { listeners.push(listener); },
    // For the tests: the terminal's lines, the transcript, the run's state.
    screen() {
      const b = term.buffer.active;
      const lines = [];
      for (let y = 0; y < kRows; ++y) lines.push(b.getLine(b.viewportY + y).translateToString(true).replace(/ +$/, ''));
      return lines;
    },
    transcript: () => (current ? current.transcript.text() : ''),
    plot: plotText,
    status: () => (current ? current.status : null),
    // Nothing left to do until a key comes: the program waits for one (or
    // has ended) and the terminal has drawn everything written.
    settled: () => !!current && (current.keys.waiter !== null || document.body.dataset.state === 'ended') &&
      current.backlog === 0,
    term,
  };

  document.querySelector(`input[value=${asked}]`).checked = true;
  start(asked);
})();
