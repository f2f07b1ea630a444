// The page's figures in headless Chromium, the page served on 127.0.0.1:
//   - navigation to the first prompt drawn, median (and range) of 20 loads,
//     each from the server as on a first visit (the service worker
//     bypassed), and then 20 from the service worker's cache, as an
//     installed page loads;
//   - each file's transfer size with gzip, and the total;
//   - the long session (100,000 rows) pasted into KORVEN1: rows drawn per
//     second, and the longest task that blocked the page meanwhile.
//
//   node bench/web/page_bench.js WWW LONG.IN
//
// Prints "name<TAB>value" lines for bench/web/run.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {launch} = require('../../tests/web/browser.js');
const {serve} = require('../../tests/web/serve.js');

const [www, longIn] = process.argv.slice(2);
const kLoads = 20;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// Records when the first prompt has been drawn: the frame after its
// bytes reached the terminal.
function watchFirstPrompt() {
  let kp;
  Object.defineProperty(window, 'korvenPage', {
    configurable: true,
    get: () => kp,
    set: (v) => {
      kp = v;
      v.listen({output: (t) => {
        if (window.firstPromptAt === undefined && t.includes('Dame el valor inicial')) {
          window.firstPromptAt = null;
          requestAnimationFrame(() => { window.firstPromptAt = performance.now(); });
        }
      }});
    },
  });
}

async function firstPrompt(browser, url, installed) {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await browser.newPage();
    await page.setBypassServiceWorker(!installed);
    await page.evaluateOnNewDocument(watchFirstPrompt);
    await page.goto(url + '?program=KORVEN1');
    await page.waitForFunction(() => typeof window.firstPromptAt === 'number', {polling: 'raf'});
    times.push(await page.evaluate(() => window.firstPromptAt));
    await page.close();
  }
  return times;
}

// Watches the page's event loop while the long session runs: the longest
// gap between two turns of a 4 ms probe, and the long tasks Chromium saw.
function watchTasks() {
  window.taskGap = 0;
  window.longTask = 0;
  let last = performance.now();
  const probe = () => {
    const now = performance.now();
    window.taskGap = Math.max(window.taskGap, now - last);
    last = now;
    if (!window.stopProbe) setTimeout(probe, 4);
  };
  setTimeout(probe, 4);
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.longTask = Math.max(window.longTask, e.duration);
  }).observe({type: 'longtask'});
}

async function longSession(browser, url) {
  const input = fs.readFileSync(longIn, 'latin1').replace(/\n/g, '\r');
  const rows = 10000 * 10 + 9;
  const page = await browser.newPage();
  await page.goto(url + '?program=KORVEN1');
  await page.waitForFunction(() => window.korvenPage.settled(), {polling: 'raf'});
  await page.evaluate(watchTasks);
  const t0 = await page.evaluate((t) => { window.korvenPage.term.paste(t); return performance.now(); }, input);
  await page.waitForFunction(() => document.body.dataset.state === 'ended' && window.korvenPage.settled(),
                             {polling: 100, timeout: 0});
  const t1 = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))));
  const r = await page.evaluate(() => { window.stopProbe = true; return [window.taskGap, window.longTask]; });
  const status = await page.evaluate(() => window.korvenPage.status());
  await page.close();
  return {seconds: (t1 - t0) / 1000, rowsPerSecond: rows / ((t1 - t0) / 1000), gap: r[0], longTask: r[1], status};
}

function sizes() {
  const out = [];
  for (const name of fs.readdirSync(www).sort()) {
    const body = fs.readFileSync(path.join(www, name));
    out.push([name, body.length, zlib.gzipSync(body).length]);
  }
  return out;
}

(async () => {
  const server = await serve(fs.realpathSync(www));
  const chromium = await launch();
  if (!chromium) throw new Error('no chromium (tests/deps --web)');
  try {
    const loads = await firstPrompt(chromium.browser, server.url, false);
    console.log(`first prompt ms (median of ${kLoads})\t${median(loads).toFixed(1)}`);
    console.log(`first prompt ms (min-max)\t${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}`);
    // Once installed: the service worker has kept the folder.
    const keeper = await chromium.browser.newPage();
    await keeper.goto(server.url);
    await keeper.waitForFunction(async () => (await caches.keys()).length > 0 && navigator.serviceWorker.controller !== null,
                                 {timeout: 0});
    await keeper.close();
    const kept = await firstPrompt(chromium.browser, server.url, true);
    console.log(`first prompt ms, installed (median of ${kLoads})\t${median(kept).toFixed(1)}`);
    console.log(`first prompt ms, installed (min-max)\t${Math.min(...kept).toFixed(1)}-${Math.max(...kept).toFixed(1)}`);
    let total = 0;
    for (const [name, raw, gz] of sizes()) {
      console.log(`gzip KiB ${name} (raw ${(raw / 1024).toFixed(1)})\t${(gz / 1024).toFixed(1)}`);
      total += gz;
    }
    console.log(`gzip KiB total\t${(total / 1024).toFixed(1)}`);
    const long = await longSession(chromium.browser, server.url);
    console.log(`long session in the page s (status ${long.status})\t${long.seconds.toFixed(2)}`);
    console.log(`long session rows drawn per s\t${Math.round(long.rowsPerSecond)}`);
    console.log(`longest gap of the page's event loop ms\t${long.gap.toFixed(1)}`);
    console.log(`longest long task ms (0: none over 50 ms)\t${long.longTask.toFixed(1)}`);
  } finally {
    await chromium.close();
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
