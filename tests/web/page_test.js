// The page in headless Chromium: sessions typed key by key into the
// terminal and compared with the known screens (sessions.json, written by
// web_sessions from the terminal suite's transcripts), and the page under
// bad input: a pasted megabyte, keys typed during a long table, a reload
// and a second tab mid-run, another program chosen mid-run.  What the page
// saves is checked with the native programs in NATIVE (the session with
// --check, the plot against --svg); what a screen reader gets is checked
// in the accessibility tree; the page at the sizes of a phone, a laptop
// and a zoomed window; and an offline reload.
//
//   node tests/web/page_test.js WWW SESSIONS.JSON NATIVE [SCREENSHOT.png]
//
// The screenshots are written beside SCREENSHOT.png: the one named, at
// 1100x760, and SCREENSHOT-390x844.png and SCREENSHOT-1280x800.png.
//
// Exit status 77 (skipped) when chromium or puppeteer-core is missing.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const [www, sessionsFile, nativeDir, screenshotFile] = process.argv.slice(2);
const {launch} = require('./needs_browser.js').browserOrSkip();
const {serve} = require('./serve.js');
const sessions = JSON.parse(fs.readFileSync(sessionsFile, 'utf8'));
const session = (name) => sessions.find((s) => s.name === name);

let server, chromium;
test.before(async () => {
  server = await serve(fs.realpathSync(www));
  chromium = await launch();
});
test.after(async () => {
  await chromium.close();
  await server.close();
});

async function open(program, base = server.url) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  // The question before another program is chosen mid-run: yes, unless a
  // test answers it itself.
  page.on('dialog', (d) => { if (!page.answersDialogs) d.accept(); });
  await page.goto(`${base}?program=${program}`);
  await settled(page);
  return page;
}

// Waits until the run waits for a key, or has ended, with all drawn.
const settled = (page) => page.waitForFunction(() => window.korvenPage.settled(), {polling: 'raf', timeout: 120000});

// The terminal's lines, without the blank ones at the bottom.
async function screen(page) {
  const lines = await page.evaluate(() => window.korvenPage.screen());
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// Types text a key at a time, as a person does, each key once the run
// has taken the one before.
async function typeKeys(page, text) {
  for (const ch of text) {
    if (ch === '\r') await page.keyboard.press('Enter');
    else if (ch === '\x7f') await page.keyboard.press('Backspace');
    else if (ch === '\x03') {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
    } else await page.keyboard.sendCharacter(ch);
    await settled(page);
  }
}

const paste = (page, text) => page.evaluate((t) => window.korvenPage.term.paste(t), text);

async function step(page, s) {
  if (s.keys !== undefined) await typeKeys(page, s.keys);
  else await paste(page, s.paste);
  await settled(page);
}

async function expectEnd(page, status) {
  assert.equal(await page.evaluate(() => window.korvenPage.status()), status);
  assert.match(await page.$eval('#status', (e) => e.textContent), new RegExp(`estado de salida ${status}\\b`));
  assert.deepEqual(page.errors, []);
}

// Plays a session from sessions.json on a page already at its start.
async function play(page, s) {
  for (const st of s.steps) {
    await step(page, st);
    assert.deepEqual(await screen(page), st.screen, `after ${JSON.stringify(st.keys ?? st.paste)}`);
  }
  await expectEnd(page, s.status);
}

for (const s of sessions) {
  test(`typed session: ${s.name}`, async () => {
    const page = await open(s.program);
    assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true,
                 'the terminal has the focus');
    await play(page, s);
    await page.close();
  });
}

// The run ends; Enter runs the program again from its start, and so does
// the button; keys typed after the end reach no run.
test('run again, by Enter and by the button', async () => {
  const page = await open('KORVEN');
  await play(page, session('KORVEN Divide by 0'));
  await typeKeys(page, '5');
  await page.keyboard.press('Enter');
  await settled(page);
  assert.deepEqual(await screen(page), session('KORVEN1 typed to the root').steps[0].screen);
  await play(page, session('KORVEN Divide by 0'));
  await page.click('#again');
  await settled(page);
  await play(page, session('KORVEN Divide by 0'));
  await page.close();
});

// Downloads of the page, each into a folder of its own under dir (a name
// downloaded again would replace the first); resolves to the file's path.
async function downloads(dir) {
  const cdp = await chromium.browser.target().createCDPSession();
  let count = 0;
  return async (click) => {
    const into = path.join(dir, String(++count));
    fs.mkdirSync(into);
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: into});
    await click();
    // A guard, not a timing: a download that never comes fails the test.
    for (let i = 0; i < 1500; ++i) {
      const names = fs.readdirSync(into).filter((n) => !n.endsWith('.crdownload'));
      if (names.length) return path.join(into, names[0]);
      await new Promise((r) => setTimeout(r, 20));
    }
    throw new Error('no download');
  };
}

// The native program's verdict on a saved session: [status, stdout].
function nativeCheck(program, file) {
  const r = spawnSync(path.join(nativeDir, program), ['--check', file], {encoding: 'utf8'});
  return [r.status, r.stdout + r.stderr];
}

// "Guardar la sesión" downloads the program's own transcript, named by
// program, date and time; the native program checks it correct.  While
// the run goes it gives the log so far.
test('save the session: the program\'s log, checked by the native program', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korven-download-'));
  try {
    const download = await downloads(dir);
    const page = await open('KORVEN1');
    await typeKeys(page, '18\r1\r');
    assert.equal(await page.$eval('#save', (e) => e.disabled), false);
    let file = await download(() => page.click('#save'));
    assert.match(path.basename(file), /^KORVEN1-\d{4}-\d\d-\d\d-\d{4}\.log$/);
    const sofar = fs.readFileSync(file, 'utf8');
    assert.ok(sofar.startsWith('KORVEN1 '), sofar);
    assert.match(sofar, /Dame el valor inicial/);
    assert.match(sofar, /27\.000000/);
    assert.doesNotMatch(sofar, /intervalo/);
    // A page downloads one file without asking: the whole run in another.
    const whole = await open('KORVEN1');
    await play(whole, session('KORVEN1 typed to the root'));
    file = await download(() => whole.click('#save'));
    assert.equal(fs.readFileSync(file, 'utf8'), await whole.evaluate(() => window.korvenPage.log()));
    const [status, verdict] = nativeCheck('KORVEN1', file);
    assert.equal(status, 0, verdict);
    assert.match(verdict, /: correcto$/m);
    await whole.close();
    // A session that ends by a fault checks too.
    const korven = await open('KORVEN');
    await play(korven, session('KORVEN Divide by 0'));
    file = await download(() => korven.click('#save'));
    assert.match(path.basename(file), /^KORVEN-/);
    assert.deepEqual(nativeCheck('KORVEN', file)[0], 0);
    await page.close();
    await korven.close();
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

// From the keyboard alone: Tab leaves the terminal for the buttons, Enter
// on "run again" runs again with the focus back in the terminal, and the
// arrow keys on the program choice start the other program.
test('keyboard only', async () => {
  const page = await open('KORVEN');
  await play(page, session('KORVEN Divide by 0'));
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.value);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'again');
  await page.keyboard.press('Enter');
  await settled(page);
  assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true);
  await play(page, session('KORVEN Divide by 0'));
  await page.focus('input[value=KORVEN]');
  await page.keyboard.press('ArrowLeft');
  await settled(page);
  assert.equal(await page.$eval('#title-program', (e) => e.textContent), 'KORVEN1');
  await page.focus('#terminal textarea');
  await play(page, session('Ctrl-C at a number prompt'));
  await page.close();
});

// The folder works without a server too: opened from file://.
test('the page opened from file://', async () => {
  const page = await open('KORVEN', `file://${fs.realpathSync(www)}/index.html`);
  await play(page, session('KORVEN Divide by 0'));
  await page.close();
});

// Resizes the window and waits until the page has followed (two frames).
async function resize(page, viewport) {
  await page.setViewport(viewport);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The light pixels in a box of a screenshot.
async function lit(page, png, b) {
  return page.evaluate(async (data, box) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(box.x, box.y, box.width, box.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) n += px[i] + px[i + 1] + px[i + 2] > 384;
    return n;
  }, png, b);
}

// Screenshots of a session's end at three sizes show text on the terminal.
test('screenshots are not blank', async () => {
  const page = await open('KORVEN1');
  const s = session('a pasted whole session');
  await play(page, s);
  for (const [width, height, suffix] of [[1100, 760, ''], [390, 844, '-390x844'], [1280, 800, '-1280x800']]) {
    await resize(page, {width, height});
    await page.evaluate(() => window.scrollTo(0, 0));
    const png = await page.screenshot({encoding: 'base64'});
    if (screenshotFile) fs.writeFileSync(screenshotFile.replace(/\.png$/, `${suffix}.png`), Buffer.from(png, 'base64'));
    const box = await (await page.$('#terminal')).boundingBox();
    const n = await lit(page, png, {x: box.x, y: box.y, width: Math.min(box.width, width - box.x), height: Math.min(box.height, height - box.y)});
    assert.ok(n > 1000, `only ${n} light pixels on the terminal at ${width}x${height}`);
  }
  await page.close();
});

// A megabyte pasted at the first prompt: the line takes what a terminal's
// line takes and the rest of it is dropped; no number can be read from
// it, and the repeat question waits for a key typed after the whole line,
// as at a terminal.  Once it is answered, the bracket's reads stop at the
// line's letters, as the native ones do (no number can be read: status 1);
// the tab answers all along.
test('a pasted megabyte', async () => {
  const page = await open('KORVEN1');
  await paste(page, 'x'.repeat(1 << 20) + '\r');
  await settled(page);
  assert.equal(await page.evaluate(() => window.korvenPage.status()), null);
  let lines = await screen(page);
  assert.ok(lines[lines.length - 1].includes('Deseas tabular otra vez (s/n)'), lines[lines.length - 1]);
  await typeKeys(page, 'n');
  await settled(page);
  await expectEnd(page, 1);
  // The message, then the line that says where reading stopped.
  lines = await screen(page);
  assert.equal(lines[lines.length - 2], 'Entrada agotada o bloqueada: no se puede leer el intervalo.');
  assert.ok(lines[lines.length - 1].startsWith('La lectura se detuvo en "x"'), lines[lines.length - 1]);
  await page.close();
});

// Keys typed while a long table is drawn wait their turn: they answer the
// prompts after it, in order.
test('keys typed during a long table', async () => {
  const page = await open('KORVEN1');
  await paste(page, '18\r1\rs'.repeat(2000) + '18\r1\rn');
  for (const ch of '20\r21\r0.0001\r') {
    if (ch === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.sendCharacter(ch);
  }
  await page.keyboard.sendCharacter('x');
  await settled(page);
  assert.deepEqual(await screen(page), session('KORVEN1 typed to the root').steps[2].screen);
  await expectEnd(page, 0);
  // The plot of its 20,010 points draws one in 16 of them, says so, and
  // is drawn in the page.
  const plot = await page.evaluate(() => window.korvenPage.plot());
  assert.match(plot, /20010 puntos tabulados; se dibuja uno de cada 16/);
  assert.equal((plot.match(/ data-tab="/g) || []).length, Math.ceil(20010 / 16));
  assert.ok(plot.endsWith('</svg>\n'));
  assert.equal(await page.evaluate(() => document.getElementById('plot-image').hidden), false);
  await page.close();
});

// A reload mid-run starts a fresh run; a second tab runs apart from the
// first; choosing the other program mid-run asks first, and leaves the
// first run behind only when told so.
test('reload, a second tab and another program mid-run', async () => {
  const first = await open('KORVEN1');
  await typeKeys(first, '18\r1');
  await first.reload();
  await settled(first);
  assert.deepEqual(await screen(first), session('KORVEN1 typed to the root').steps[0].screen);
  const second = await open('KORVEN');
  await typeKeys(first, '18');
  await play(second, session('KORVEN Divide by 0'));
  await first.bringToFront();
  await typeKeys(first, '\r1\r');
  assert.deepEqual(await screen(first), session('KORVEN1 typed to the root').steps[1].screen);
  // Told no, the run goes on and the choice stays.
  first.answersDialogs = true;
  const asked = new Promise((resolve) => first.once('dialog', (d) => { resolve(d.message()); d.dismiss(); }));
  await first.click('input[value=KORVEN]');
  assert.match(await asked, /KORVEN1.*KORVEN/);
  assert.equal(await first.$eval('input[value=KORVEN1]', (e) => e.checked), true);
  assert.match(await first.evaluate(() => location.search), /program=KORVEN1$/);
  first.answersDialogs = false;
  // Mid-way through a long table, too: nothing of it reaches the new run.
  await first.focus('#terminal textarea');
  await paste(first, 's' + '18\r1\rs'.repeat(3000));
  await first.click('input[value=KORVEN]');
  await settled(first);
  assert.match(await first.evaluate(() => location.search), /program=KORVEN$/);
  await first.focus('#terminal textarea');
  await play(first, session('KORVEN Divide by 0'));
  await first.close();
  await second.close();
});

// The address names the program in any case; a name of no program is
// said on the page, which opens the first one; the keys typed while the
// module loads still count.
test('the address, an unknown program, keys typed while loading', async () => {
  const page = await open('korven');
  assert.equal(await page.$eval('#title-program', (e) => e.textContent), 'KORVEN');
  assert.match(await page.evaluate(() => location.search), /program=KORVEN$/);
  assert.equal(await page.$eval('#notice', (e) => e.hidden), true);
  await page.goto(`${server.url}?program=KORVEN9`);
  await settled(page);
  assert.match(await page.$eval('#notice', (e) => e.textContent), /«KORVEN9».*KORVEN1/);
  assert.equal(await page.$eval('#title-program', (e) => e.textContent), 'KORVEN1');
  // The module held back: the page says it loads, the keys wait for it.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  let release;
  const held = new Promise((r) => { release = r; });
  page.on('request', async (req) => {
    if (req.url().endsWith('/korven.js')) await held;
    req.continue();
  });
  await page.goto(`${server.url}?program=KORVEN`, {waitUntil: 'domcontentloaded'});
  await page.waitForFunction(() => document.body.dataset.state === 'loading');
  assert.match(await page.$eval('#status', (e) => e.textContent), /Cargando/);
  await page.focus('#terminal textarea');
  for (const ch of '0\r1\r') {
    if (ch === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.sendCharacter(ch);
  }
  release();
  await page.waitForFunction(() => document.body.dataset.state === 'ended' && window.korvenPage.settled(), {timeout: 20000});
  assert.deepEqual(await screen(page), session('KORVEN Divide by 0').steps[0].screen);
  await expectEnd(page, 3);
  assert.equal(await page.$eval('#ctrl-c', (e) => e.disabled), true);
  await page.close();
});

// The plot: nothing before a run has a point, then it appears with the
// first table and grows with the bisection's rows, as an image of the
// program's own document with a short summary in words; it ends as the
// program's --svg writes it (the golden file of the same run).  Its
// styles stay inside it.
test('the plot appears and grows with the rows', async () => {
  const page = await open('KORVEN1');
  assert.equal(await page.$eval('#plot', (e) => e.hidden), true);
  assert.equal(await page.evaluate(() => [...document.querySelectorAll('body *')].some((e) =>
    e.offsetParent !== null && getComputedStyle(e).color === 'rgb(204, 0, 0)')), false);
  const marks = (points, rows) => page.waitForFunction((p, r) => {
    const svg = window.korvenPage.plot();
    return !document.getElementById('plot').hidden && document.getElementById('plot-image').complete &&
      (svg.match(/ data-tab="/g) || []).length === p && (svg.match(/ data-i="/g) || []).length === r;
  }, {timeout: 20000}, points, rows);
  await typeKeys(page, '18\r1\r');
  await marks(10, 0);
  await typeKeys(page, 'n20\r21\r0.0001\r');
  await marks(10, 9);
  await page.keyboard.sendCharacter('x');
  await settled(page);
  await expectEnd(page, 0);
  const golden = fs.readFileSync(path.join(__dirname, '../watch/golden/korven1_root.svg'), 'utf8');
  await page.waitForFunction((g) => window.korvenPage.plot() === g, {timeout: 20000}, golden);
  await page.waitForFunction(() => /La raiz es/.test(document.getElementById('plot-summary').textContent));
  assert.equal(await page.$eval('#plot-summary', (e) => e.textContent),
               'La raiz es 20.146484; 10 puntos tabulados; intervalo inicial [20.00000, 21.00000]; 9 iteraciones');
  // Its styles stay in the image: none of its rules in the page.
  assert.equal(await page.evaluate(() => document.querySelector('svg') !== null ||
    [...document.querySelectorAll('style')].some((e) => e.textContent.includes('.title'))), false);
  // Enlarged, it takes the whole window; Escape gives it back.
  await page.setViewport({width: 1280, height: 800});
  await page.click('#plot-enlarge');
  const large = await page.$eval('#plot-large-image', (e) => { const r = e.getBoundingClientRect(); return [r.width, r.height]; });
  assert.ok(large[0] >= 1100 || large[1] >= 750, `${large}`);
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#plot-large', (e) => e.open), false);
  const place = () => page.evaluate(() => {
    const t = document.getElementById('terminal').getBoundingClientRect();
    const p = document.getElementById('plot').getBoundingClientRect();
    return p.top >= t.bottom ? 'below' : p.left >= t.right ? 'beside' : 'overlapping';
  });
  await page.setViewport({width: 1920, height: 1000});
  assert.equal(await place(), 'beside');
  await page.setViewport({width: 800, height: 900});
  assert.equal(await place(), 'below');
  await page.close();
});

// 25 tabulations and a bisection: the plot the page shows, at the
// verdict's wait and at the end, is the native --svg of the same answers.
const longAnswers = '18\r1\r' + 's18\r1\r'.repeat(24) + 'n20\r21\r0.0001\r';
function nativeSvg(program, keys) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korven-svg-'));
  try {
    execFileSync(path.join(nativeDir, program), ['--svg', path.join(dir, 'p.svg')],
                 {input: keys.replace(/\r/g, '\n'), stdio: ['pipe', 'ignore', 'ignore']});
    return fs.readFileSync(path.join(dir, 'p.svg'), 'utf8');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}
const plotIs = (page, svg) => page.waitForFunction((g) => window.korvenPage.plot() === g, {timeout: 20000}, svg)
  .then(() => true, () => false);

test('the plot after 25 tabulations, at the end', async () => {
  const page = await open('KORVEN1');
  await paste(page, longAnswers);
  await settled(page);
  await typeKeys(page, 'x');
  await expectEnd(page, 0);
  assert.ok(await plotIs(page, nativeSvg('KORVEN1', longAnswers + 'x')), 'the plot differs from --svg');
  await page.close();
});

test('the plot after 25 tabulations, at the verdict', async () => {
  const page = await open('KORVEN1');
  await paste(page, longAnswers);
  await settled(page);
  assert.ok(await plotIs(page, nativeSvg('KORVEN1', longAnswers + 'x')), 'the plot differs from --svg');
  await page.close();
});

// What a screen reader gets of a typed session: each line of output once,
// in order, the answers typed in their prompt's line, Spanish names on
// every control, and the plot as a labelled image, not a live region.
test('heard: the accessibility tree of a typed session', async () => {
  const page = await open('KORVEN1');
  const s = session('KORVEN1 typed to the root');
  await play(page, s);
  await page.waitForFunction(() => /La raiz/.test(document.getElementById('plot-summary').textContent));
  const tree = await page.accessibility.snapshot({interestingOnly: false});
  const all = [];
  const walk = (n) => { all.push(n); for (const c of n.children || []) walk(c); };
  walk(tree);
  const text = (n) => (n.role === 'StaticText' ? n.name : (n.children || []).map(text).join(''));
  const log = all.find((n) => n.role === 'log');
  assert.equal(log.name, 'Salida del programa');
  const lines = log.children.map((n) => text(n).replace(/\s+/g, ' ').trim());
  const once = (re) => {
    const found = lines.filter((l) => re.test(l));
    assert.equal(found.length, 1, `${re}: ${JSON.stringify(found)}`);
    return lines.indexOf(found[0]);
  };
  const prompt = once(/^Dame el valor inicial/);
  assert.match(lines[prompt], /: 18$/);
  const row = once(/^9 20\.14453 20\.14648 20\.14844/);
  const verdict = once(/La raiz es 20\.146484/);
  assert.ok(prompt < row && row < verdict);
  // Every line of the last screen, in its order.
  let at = 0;
  for (const l of s.steps[s.steps.length - 1].screen.map((x) => x.replace(/\s+/g, ' ').trim()).filter((x) => x)) {
    const k = lines.indexOf(l, at);
    assert.ok(k >= 0, `${JSON.stringify(l)} not heard in order`);
    at = k + 1;
  }
  // Names in Spanish for every control; the plot, an image with its words.
  assert.equal(all.some((n) => /Terminal input/.test(n.name || '')), false);
  assert.match(all.find((n) => n.role === 'textbox').name, /^Entrada del programa/);
  for (const n of all.filter((x) => ['button', 'radio', 'textbox'].includes(x.role))) assert.ok(n.name, `${n.role} without a name`);
  const image = all.find((n) => n.role === 'image' && /^Gráfica de KORVEN1/.test(n.name));
  assert.ok(image, 'no image of the plot');
  assert.equal(await page.$eval('#plot', (e) => e.closest('[aria-live]')), null);
  await page.close();
});

// The page fits the window from 320 px on and at 200% zoom: no horizontal
// scrolling, all 80 columns in view, the end of a run in view; at
// 1280x800 the plot's smallest text (12 of 1120 units) renders at 11 px
// or more.  A− and A+ change the font, remembered over a reload.
test('fits every screen', async () => {
  const page = await open('KORVEN1');
  await play(page, session('a pasted whole session'));
  for (const [width, height, scale] of [[320, 568, 1], [390, 844, 1], [1024, 600, 1], [640, 400, 2]]) {
    await resize(page, {width, height, deviceScaleFactor: scale});
    const m = await page.evaluate(() => {
      const screenBox = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      const box = document.getElementById('terminal-box');
      return {page: document.documentElement.scrollWidth, inner: innerWidth, right: screenBox.right,
        boxScroll: box.scrollWidth - box.clientWidth, cols: window.korvenPage.term.cols};
    });
    const at = `${width}x${height}@${scale}`;
    assert.ok(m.page <= m.inner, `${at}: the page is ${m.page} px wide`);
    assert.ok(m.right <= m.inner && m.boxScroll <= 0, `${at}: ${JSON.stringify(m)}`);
    assert.equal(m.cols, 80);
  }
  // The end of a run in view when it ends.
  for (const [width, height] of [[1024, 600], [390, 844]]) {
    await resize(page, {width, height});
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.click('#again');
    await settled(page);
    await paste(page, '18\r1\rn20\r21\r0.0001\rx');
    await page.waitForFunction(() => document.body.dataset.state === 'ended' && window.korvenPage.settled());
    const b = await page.$eval('#again', (e) => { const r = e.getBoundingClientRect(); return [r.top, r.bottom]; });
    assert.ok(b[0] >= 0 && b[1] <= height, `${width}x${height}: "Ejecutar otra vez" at ${b}`);
  }
  await resize(page, {width: 1280, height: 800});
  const plotWidth = await page.$eval('#plot-image', (e) => e.getBoundingClientRect().width);
  assert.ok(plotWidth * 12 / 1120 >= 11, `the plot is ${plotWidth} px wide`);
  // Larger and smaller, remembered.
  const font = () => page.evaluate(() => window.korvenPage.term.options.fontSize);
  const fitted = await font();
  await page.click('#font-smaller');
  const smaller = await font();
  assert.ok(smaller < fitted, `${smaller} after ${fitted}`);
  await page.reload();
  await settled(page);
  await resize(page, {width: 1280, height: 800});
  assert.equal(await font(), smaller);
  await page.click('#font-larger');
  assert.equal(await font(), fitted);
  await page.close();
});

// Ctrl+C and Ctrl+Shift+C copy a selection and leave the run alone;
// without a selection Ctrl+C is Ctrl-C.
test('copy with a selection', async () => {
  const page = await open('KORVEN1');
  await chromium.browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await typeKeys(page, '18\r1\r');
  for (const shift of [false, true]) {
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.evaluate(() => window.korvenPage.term.selectLines(3, 5));
    const selected = await page.evaluate(() => window.korvenPage.term.getSelection());
    assert.match(selected, /\d/);
    await page.keyboard.down('Control');
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press('KeyC');
    if (shift) await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await page.waitForFunction((t) => navigator.clipboard.readText().then((c) => c === t), {timeout: 5000}, selected);
    assert.equal(await page.evaluate(() => window.korvenPage.status()), null);
  }
  await typeKeys(page, 'n2');
  await typeKeys(page, '\x03');
  await expectEnd(page, 130);
  await page.close();
});

// Ctrl-C during a long paste acts at once: what is left of the paste is
// dropped, not read after it.
test('Ctrl-C during a long paste', async () => {
  const page = await open('KORVEN1');
  await paste(page, '18\r1\rs'.repeat(5000) + '18\r1\rn20\r21\r0.0001\rx');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await settled(page);
  if (await page.evaluate(() => window.korvenPage.status()) === null) {
    // Ctrl-C came at a one-key question, which reads it as a key: the
    // bracket's prompt waits, and Ctrl-C there ends the run.
    assert.match((await screen(page)).join('\n'), /Dame el valor del limite inferior a =/);
    await typeKeys(page, '\x03');
  }
  await expectEnd(page, 130);
  const tabs = (await page.evaluate(() => window.korvenPage.log())).split('Deseas tabular').length - 1;
  assert.ok(tabs < 5000, `${tabs} tabulations read after Ctrl-C`);
  await page.close();
});

// Installed from a server, the page reloads with the server gone, from the
// service worker's cache, and runs.  The manifest names the page and its icon.
test('offline reload', async () => {
  const own = await serve(fs.realpathSync(www));
  const page = await chromium.browser.newPage();
  page.on('dialog', (d) => d.accept());
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(`${own.url}?program=KORVEN`);
  await settled(page);
  await page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
    (await caches.keys()).length > 0 && (await (await caches.open((await caches.keys())[0])).match('korven.js')) !== undefined,
    {timeout: 20000});
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.icons.length > 0 && manifest.start_url);
  await own.close();
  await page.reload();
  await settled(page);
  await play(page, session('KORVEN Divide by 0'));
  await page.close();
});
