// The page that checks a class's transcripts: the files dropped or picked
// are handed to the programs' own module (korven.js), which checks them as
// `--check FILE...` does on a console (dialogue/check_logs.h), through a
// host made here whose files are the ones given
// (runtime/platform/web.cpp says what a host's members do).  The verdict
// lines it writes become a table that can be sorted and saved as CSV.
//
// Each file goes first to the first program of the list; a file that
// program names as another program's goes to that one.  Files are named
// to the module "#0", "#1", ..., so that no name of the teacher's can be
// mistaken for the text around it.
//
// window.korvenReview.check(files) checks [{name, bytes}] and resolves to
// the rows; rows() gives the table's rows as they stand.
'use strict';

(() => {
  // The largest file the module reads (dialogue/check_logs.h), and one
  // byte more, which it refuses: a larger file is not read further.
  const kRead = (256 << 20) + 1;
  const programs = (window.korvenPrograms || [{name: 'KORVEN1'}, {name: 'KORVEN'}]);
  const functionOf = (name) => (programs.find((p) => p.name === name) || {}).function || '';

  const $ = (id) => document.getElementById(id);
  const summaryEl = $('summary');
  const tbody = document.querySelector('#table tbody');
  const decoder = new TextDecoder();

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

  // --- The module's check ---------------------------------------------------------

  // A host whose files are these byte arrays, by the names "#0", "#1", ...;
  // it keeps what the module writes on standard output and error.
  function host(files) {
    const out = {1: [], 2: []};
    const open = new Map();
    let next = 3;
    return {
      out,
      keyboard: false,
      clearScreen: false,
      terminal: () => false,
      write(fd, bytes) {
        if (out[fd]) out[fd].push(decoder.decode(bytes));
        return true;
      },
      read(fd, n) {
        const f = open.get(fd);
        if (!f) return null;
        if (f.at >= f.bytes.length) return null;
        const part = f.bytes.subarray(f.at, f.at + n);
        f.at += part.length;
        return part;
      },
      openFile(path) {
        const m = /^#(\d+)$/.exec(path);
        const file = m ? files[Number(m[1])] : undefined;
        if (!file) return -1;
        open.set(next, {bytes: file.bytes, at: 0});
        return next++;
      },
      closeFile: (fd) => { open.delete(fd); },
      createFile: () => -1,
      takeKey: () => -1,
      waitKey: async () => -1,
      busy: () => false,
      yieldToPage: async () => {},
      exit: () => {},
    };
  }

  // The parts of a verdict line after "#N: " (dialogue/texts.h): the
  // verdict, the line that differs, the note or reason, and the program
  // named in brackets.
  function verdictOf(rest) {
    let program = '';
    const at = rest.lastIndexOf('  [');
    if (at >= 0 && rest.endsWith(']')) {
      program = rest.slice(at + 3, -1);
      rest = rest.slice(0, at);
    }
    const row = {verdict: '', line: '', detail: '', program: '', version: '', function: ''};
    const named = /^(\S+) (\S+), (.*)$/.exec(program);
    if (named) [, row.program, row.version, row.function] = named;
    let m;
    if ((m = /^correcto(?: \((.*)\))?$/.exec(rest))) {
      row.verdict = 'correcto';
      row.detail = m[1] || '';
    } else if ((m = /^distinto en la línea (\d+)(?: \((.*)\))?$/.exec(rest))) {
      row.verdict = 'distinto';
      row.line = Number(m[1]);
      row.detail = m[2] || '';
    } else {
      row.verdict = 'ilegible';
      row.detail = rest.replace(/^ilegible: /, '');
    }
    return row;
  }

  // The rows of one run of the module over the files given by index.
  function rowsOf(out, err, indices) {
    const rows = new Map();
    const lines = out.split('\n');
    for (let k = 0; k < lines.length; ++k) {
      const m = /^#(\d+): (.*)$/.exec(lines[k]);
      if (!m) continue;
      const row = verdictOf(m[2]);
      if (row.verdict === 'distinto') {
        const quoted = (l) => (/^ {2}\S+: «(.*)»$/.exec(l || '') || [, ''])[1];
        row.expected = quoted(lines[k + 1]);
        row.got = quoted(lines[k + 2]);
        k += 2;
      }
      rows.set(Number(m[1]), row);
    }
    // A single file that cannot be checked is said on standard error.
    for (const l of err.split('\n')) {
      const m = /^\S+: (?:no se puede leer «#(\d+)»|«#(\d+)» (.*))$/.exec(l);
      if (m) rows.set(Number(m[1] || m[2]), {verdict: 'ilegible', line: '', detail: m[3] || 'no se puede leer'});
    }
    return indices.map((i) => rows.get(i) || {verdict: 'ilegible', line: '', detail: 'sin veredicto'});
  }

  // Checks the files of the indices with one program.
  async function checkWith(program, files, indices) {
    const factory = await load();
    const h = host(files);
    const instance = await factory({korvenHost: h, korvenProgram: program, print: () => {}, printErr: () => {}});
    instance.callMain(['--check', ...indices.map((i) => `#${i}`)]);
    // A single file's line names no program: it is this one's.
    return rowsOf(h.out[1].join(''), h.out[2].join(''), indices).map((r) => (
      r.verdict !== 'ilegible' && !r.program ? {...r, program, function: functionOf(program)} : r));
  }

  // Checks [{name, bytes}]: the table's rows, in the order given.
  async function check(files) {
    const all = files.map((_, i) => i);
    const rows = await checkWith(programs[0].name, files, all);
    const others = new Map();
    rows.forEach((r, i) => {
      const m = /^es un registro de (\S+), no de /.exec(r.detail || '');
      if (m && programs.some((p) => p.name === m[1])) {
        if (!others.has(m[1])) others.set(m[1], []);
        others.get(m[1]).push(i);
      }
    });
    for (const [program, indices] of others) {
      const again = await checkWith(program, files, indices);
      // What the first program read of the file's first line stays where
      // the second's single-file line names nothing.
      indices.forEach((i, k) => {
        const named = {};
        for (const key of ['program', 'version', 'function']) named[key] = again[k][key] || rows[i][key] || '';
        rows[i] = {...again[k], ...named};
      });
    }
    return rows.map((r, i) => ({file: files[i].name, ...r}));
  }

  // --- The table ------------------------------------------------------------------

  let table = [];
  let order = {key: null, up: true};

  function cell(tr, text, cls) {
    const td = document.createElement('td');
    td.textContent = text;
    if (cls) td.className = cls;
    tr.appendChild(td);
    return td;
  }

  function verdictText(r) {
    return r.detail ? `${r.verdict}: ${r.detail}` : r.verdict;
  }

  function draw() {
    tbody.textContent = '';
    for (const r of table) {
      const tr = document.createElement('tr');
      cell(tr, r.file);
      cell(tr, r.program ? `${r.program} ${r.version || ''}`.trim() : '');
      cell(tr, r.function || '');
      cell(tr, verdictText(r), r.verdict);
      const l = cell(tr, r.line === '' ? '' : `línea ${r.line}`, 'line');
      if (r.verdict === 'distinto') l.textContent += `\nregistro: «${r.expected}»\nprograma: «${r.got}»`;
      tbody.appendChild(tr);
    }
    for (const th of document.querySelectorAll('#table th')) {
      if (th.dataset.key === order.key) th.setAttribute('aria-sort', order.up ? 'ascending' : 'descending');
      else th.removeAttribute('aria-sort');
    }
    $('table').hidden = table.length === 0;
    $('csv').disabled = table.length === 0;
  }

  function sortBy(key) {
    order = {key, up: order.key === key ? !order.up : true};
    const value = (r) => (key === 'verdict' ? verdictText(r) : r[key] === undefined ? '' : r[key]);
    const collator = new Intl.Collator('es', {numeric: true});
    table.sort((a, b) => {
      const x = value(a), y = value(b);
      const c = typeof x === 'number' && typeof y === 'number' ? x - y : collator.compare(String(x), String(y));
      return order.up ? c : -c;
    });
    draw();
  }

  function summarize() {
    const n = (v) => table.filter((r) => r.verdict === v).length;
    const plural = (k, one, many) => `${k} ${k === 1 ? one : many}`;
    summaryEl.textContent = `${plural(table.length, 'registro', 'registros')}: ` +
      `${plural(n('correcto'), 'correcto', 'correctos')}, ${plural(n('distinto'), 'distinto', 'distintos')}, ` +
      `${plural(n('ilegible'), 'ilegible', 'ilegibles')}`;
  }

  function csv() {
    const field = (v) => {
      const s = String(v === undefined ? '' : v);
      return /[",\n\r]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
    };
    const head = ['archivo', 'programa', 'versión', 'f', 'veredicto', 'detalle', 'línea', 'registro', 'programa escribe'];
    const lines = [head.map(field).join(',')];
    for (const r of table) {
      lines.push([r.file, r.program, r.version, r.function, r.verdict, r.detail, r.line, r.expected, r.got]
        .map(field).join(','));
    }
    // The byte order mark lets spreadsheets read the accents as UTF-8.
    return '\uFEFF' + lines.join('\r\n') + '\r\n';
  }

  async function take(fileList) {
    const list = Array.from(fileList);
    if (!list.length) return;
    summaryEl.textContent = `Comprobando ${list.length} archivos…`;
    try {
      const files = await Promise.all(list.map(async (f) => ({
        name: f.name, bytes: new Uint8Array(await f.slice(0, kRead).arrayBuffer()),
      })));
      table = await check(files);
      order = {key: null, up: true};
      draw();
      summarize();
    } catch (e) {
      summaryEl.textContent = `No se pudo comprobar: ${e && e.message ? e.message : e}`;
    }
  }

  $('files').addEventListener('change', (e) => take(e.target.files));
  const drop = $('drop');
  document.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    take(e.dataTransfer.files);
  });
  for (const th of document.querySelectorAll('#table th')) th.addEventListener('click', () => sortBy(th.dataset.key));
  $('csv').addEventListener('click', () => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([csv()], {type: 'text/csv;charset=utf-8'}));
    a.download = 'revision.csv';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  });
  load();

  window.korvenReview = {
    check: async (files) => {
      table = await check(files);
      draw();
      summarize();
      return table;
    },
    rows: () => table,
    csv,
    sortBy,
  };
})();
