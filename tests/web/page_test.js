// The page in headless Chromium: sessions typed key by key into the
// terminal and compared with the known screens (sessions.json, written by
// web_sessions from the terminal suite's transcripts), and the page under
// bad input: a pasted megabyte, keys typed during a long table, a reload
// and a second tab mid-run, another program chosen mid-run.
//
//   node tests/web/page_test.js WWW SESSIONS.JSON [SCREENSHOT.png]
//
// Exit status 77 (skipped) when chromium or puppeteer-core is missing.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const test = require('node:test');

const [www, sessionsFile, screenshotFile] = process.argv.slice(2);
let launch, serve;
try {
  ({launch} = require('./browser.js'));
  ({serve} = require('./serve.js'));
  require.resolve('puppeteer-core');
} catch (e) {
  console.log(`skipped: ${e.message} (tests/deps --web installs what the page's tests need)`);
  process.exit(77);
}
if (!require('./browser.js').chromiumPath()) {
  console.log('skipped: no chromium on PATH (tests/deps --web installs it)');
  process.exit(77);
}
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

// "Save session" downloads what the terminal showed as UTF-8 text, the
// last screen at its end.
test('save the session', async () => {
  const dir = fs.mkdtempSync(require('node:path').join(require('node:os').tmpdir(), 'korven-download-'));
  try {
    const cdp = await chromium.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
    const page = await open('KORVEN');
    const s = session('KORVEN Divide by 0');
    await play(page, s);
    await page.click('#save');
    const file = `${dir}/KORVEN-sesion.txt`;
    // A guard, not a timing: a download that never comes fails the test.
    for (let i = 0; i < 1500 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 20));
    const text = fs.readFileSync(file, 'utf8');
    assert.ok(text.endsWith(s.steps[0].screen.join('\n') + '\n'), text);
    assert.match(text, /T A B U L A C I O N/);
    await page.close();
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

// A screenshot of a session's last screen shows text on the terminal.
test('a screenshot is not blank', async () => {
  const page = await open('KORVEN1');
  await page.setViewport({width: 1100, height: 760});
  await play(page, session('a pasted whole session'));
  const png = await page.screenshot({encoding: 'base64'});
  if (screenshotFile) fs.writeFileSync(screenshotFile, Buffer.from(png, 'base64'));
  const box = await (await page.$('#terminal')).boundingBox();
  const lit = await page.evaluate(async (data, b) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(b.x, b.y, b.width, b.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) n += px[i] + px[i + 1] + px[i + 2] > 384;
    return n;
  }, png, box);
  assert.ok(lit > 2000, `only ${lit} light pixels on the terminal`);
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
  // The plot of its 20,010 points is too large to draw in the page: the
  // page says so, and keeps it whole for saving.
  await page.waitForFunction(() => document.getElementById('plot').className === 'too-large', {timeout: 20000});
  assert.match(await page.evaluate(() => document.getElementById('plot').textContent), /demasiado grande/);
  const plot = await page.evaluate(() => window.korvenPage.plot());
  assert.equal((plot.match(/ data-tab="/g) || []).length, 20010);
  assert.ok(plot.endsWith('</svg>\n'));
  await page.close();
});

// A reload mid-run starts a fresh run; a second tab runs apart from the
// first; choosing the other program mid-run leaves the first run behind.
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
  // Mid-way through a long table, too: nothing of it reaches the new run.
  await paste(first, 's' + '18\r1\rs'.repeat(3000));
  await first.click('input[value=KORVEN]');
  await settled(first);
  await first.focus('#terminal textarea');
  await play(first, session('KORVEN Divide by 0'));
  await first.close();
  await second.close();
});

// The plot beside the terminal: it appears with the first table, grows
// with the bisection's rows, ends as the program's own --svg writes it (the
// golden file of the same run), and goes below the terminal on a narrow
// screen.
test('the plot appears and grows with the rows', async () => {
  const page = await open('KORVEN1');
  // The plot is drawn at the next frame: the marks it has once they are these.
  const marks = (points, rows) => page.waitForFunction((p, r) => {
    const plot = document.getElementById('plot');
    return !plot.hidden && plot.querySelector('svg title') !== null &&
      plot.querySelectorAll('svg circle[data-x]').length === p && plot.querySelectorAll('svg circle[data-i]').length === r;
  }, {timeout: 20000}, points, rows);
  await marks(0, 0);
  await typeKeys(page, '18\r1\r');
  await marks(10, 0);
  await typeKeys(page, 'n20\r21\r0.0001\r');
  await marks(10, 9);
  await page.keyboard.sendCharacter('x');
  await settled(page);
  await expectEnd(page, 0);
  const golden = fs.readFileSync(require('node:path').join(__dirname, '../watch/golden/korven1_root.svg'), 'utf8');
  await page.waitForFunction((g) => window.korvenPage.plot() === g, {timeout: 20000}, golden);
  const place = () => page.evaluate(() => {
    const t = document.getElementById('terminal').getBoundingClientRect();
    const p = document.getElementById('plot').getBoundingClientRect();
    return p.top >= t.bottom ? 'below' : p.left >= t.right ? 'beside' : 'overlapping';
  });
  await page.setViewport({width: 1800, height: 900});
  assert.equal(await place(), 'beside');
  await page.setViewport({width: 800, height: 900});
  assert.equal(await place(), 'below');
  await page.close();
});
