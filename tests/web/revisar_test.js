// The page that checks transcripts (revisar.html) in headless Chromium,
// opened from file:// as a teacher opens the unzipped folder: logs the
// native programs wrote, picked with the file input, checked by the
// module's own --check; a genuine log is correct, an altered one differs
// at its line, another program's log is checked by that program, a file
// that is no log is said so; a class of 60 at once; files dropped on the
// page; sorting and the CSV.
//
//   node tests/web/revisar_test.js WWW KORVEN1 KORVEN
//
// Exit status 77 (skipped) when chromium or puppeteer-core is missing.
'use strict';
const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const [www, korven1, korven] = process.argv.slice(2);
const {launch} = require('./needs_browser.js').browserOrSkip();

const kSession = '18\n1\nn20\n21\n0.0001\nx';
const kRow = '  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330';
let dir, chromium;
const file = (name) => path.join(dir, name);

// A log the native program writes for these answers.
function makeLog(program, input, name) {
  const r = spawnSync(program, ['--log', file(name)], {input, stdio: ['pipe', 'ignore', 'ignore']});
  assert.equal(r.status, 0, `${program} --log ${name}`);
  return fs.readFileSync(file(name), 'utf8');
}

test.before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korven-revisar-'));
  const genuine = makeLog(korven1, kSession, 'ana.log');
  fs.writeFileSync(file('eva.log'), genuine.replace('-0.24367', '-0.24368'));
  fs.writeFileSync(file('luis.log'), genuine.replace(/\n/g, '\r\n'));
  makeLog(korven, '2.5\n0.5\nn1\n4\n0.001\nx', 'pep.log');
  fs.writeFileSync(file('notas.txt'), 'Apuntes de la clase\n');
  for (let k = 0; k < 60; ++k) fs.writeFileSync(file(`clase-${String(k).padStart(2, '0')}.log`), k === 7 ? genuine.replace('20.14648', '20.14649') : genuine);
  chromium = await launch();
});
test.after(async () => {
  await chromium.close();
  fs.rmSync(dir, {recursive: true, force: true});
});

// Opens the page from its folder, picks the files, and gives the rows.
async function checked(names) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`file://${fs.realpathSync(www)}/revisar.html`);
  const input = await page.$('#files');
  await input.uploadFile(...names.map(file));
  await page.waitForFunction(() => /^\d+ registros?:/.test(document.getElementById('summary').textContent),
                             {timeout: 120000});
  const rows = await page.evaluate(() => window.korvenReview.rows());
  assert.deepEqual(errors, []);
  return {page, rows};
}

const byFile = (rows) => Object.fromEntries(rows.map((r) => [r.file, r]));

test('native logs: correct, altered, saved on Windows, of the other program, no log', async () => {
  const {page, rows} = await checked(['ana.log', 'eva.log', 'luis.log', 'pep.log', 'notas.txt']);
  const r = byFile(rows);
  assert.equal(r['ana.log'].verdict, 'correcto');
  assert.equal(r['ana.log'].program, 'KORVEN1');
  assert.equal(r['ana.log'].function, 'f(x) = cos²(x) − 0.5·x + 10');
  assert.equal(r['eva.log'].verdict, 'distinto');
  assert.equal(r['eva.log'].line, 34);
  assert.equal(r['eva.log'].expected, kRow.replace('-0.24367', '-0.24368'));
  assert.equal(r['eva.log'].got, kRow);
  assert.equal(r['luis.log'].verdict, 'correcto');
  assert.equal(r['luis.log'].detail, 'guardado con CR LF');
  assert.equal(r['pep.log'].verdict, 'correcto');
  assert.equal(r['pep.log'].program, 'KORVEN');
  assert.equal(r['pep.log'].function, 'f(x) = 1/(x − 2)');
  assert.equal(r['notas.txt'].verdict, 'ilegible');
  assert.match(r['notas.txt'].detail, /^no es un registro de KORVEN1 /);
  assert.equal(await page.$eval('#summary', (e) => e.textContent), '5 registros: 3 correctos, 1 distinto, 1 ilegible');

  // Sorted by verdict, then back; the CSV has a line per file.
  await page.click('th[data-key=verdict]');
  let shown = await page.$$eval('#table tbody tr td:nth-child(4)', (tds) => tds.map((td) => td.textContent));
  assert.deepEqual(shown.map((t) => t.split(':')[0]), ['correcto', 'correcto', 'correcto', 'distinto', 'ilegible']);
  await page.click('th[data-key=verdict]');
  shown = await page.$$eval('#table tbody tr td:nth-child(4)', (tds) => tds.map((td) => td.textContent));
  assert.equal(shown[0].split(':')[0], 'ilegible');
  const csv = await page.evaluate(() => window.korvenReview.csv());
  const lines = csv.replace(/^\uFEFF/, '').trimEnd().split('\r\n');
  assert.equal(lines[0], 'archivo,programa,versión,f,veredicto,detalle,línea,registro,programa escribe');
  assert.equal(lines.length, 6);
  assert.ok(lines.some((l) => l.startsWith('eva.log,KORVEN1,1.0.0,f(x) = cos²(x) − 0.5·x + 10,distinto,,34,')), csv);
  await page.close();
});

test('a single file', async () => {
  const {page, rows} = await checked(['eva.log']);
  assert.equal(rows.length, 1);
  assert.equal(rows[0].verdict, 'distinto');
  assert.equal(rows[0].line, 34);
  assert.equal(rows[0].program, 'KORVEN1');
  await page.close();
});

test('a class of 60', async () => {
  const names = fs.readdirSync(dir).filter((n) => n.startsWith('clase-'));
  const {page, rows} = await checked(names);
  assert.equal(rows.length, 60);
  const differ = rows.filter((r) => r.verdict !== 'correcto');
  assert.deepEqual(differ.map((r) => [r.file, r.verdict, r.line]), [['clase-07.log', 'distinto', 42]]);
  assert.equal(await page.$eval('#summary', (e) => e.textContent), '60 registros: 59 correctos, 1 distinto, 0 ilegibles');
  await page.close();
});

// Dropped onto the page, as from a file manager: the same check.
test('files dropped on the page', async () => {
  const page = await chromium.browser.newPage();
  await page.goto(`file://${fs.realpathSync(www)}/revisar.html`);
  const texts = {'ana.log': fs.readFileSync(file('ana.log'), 'latin1'), 'eva.log': fs.readFileSync(file('eva.log'), 'latin1')};
  await page.evaluate((t) => {
    const dt = new DataTransfer();
    for (const [name, bytes] of Object.entries(t)) {
      dt.items.add(new File([Uint8Array.from(bytes, (c) => c.charCodeAt(0))], name));
    }
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true}));
  }, texts);
  await page.waitForFunction(() => /^\d+ registros?:/.test(document.getElementById('summary').textContent),
                             {timeout: 120000});
  const r = byFile(await page.evaluate(() => window.korvenReview.rows()));
  assert.equal(r['ana.log'].verdict, 'correcto');
  assert.equal(r['eva.log'].verdict, 'distinto');
  assert.equal(r['eva.log'].line, 34);
  await page.close();
});
