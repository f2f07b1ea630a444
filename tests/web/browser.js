// Headless Chromium for the page's tests and benchmark, through
// puppeteer-core (which downloads no browser): the machine's chromium, or
// the one KORVEN_CHROMIUM names, with a new empty profile that is removed
// afterwards, and nothing that reaches for the network.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function chromiumPath() {
  if (process.env.KORVEN_CHROMIUM) return process.env.KORVEN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

// Resolves to {browser, close()}, or null when there is no chromium.
async function launch() {
  const executablePath = chromiumPath();
  if (!executablePath) return null;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korven-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath, args, headless: true, userDataDir: profile});
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

module.exports = {launch, chromiumPath};
