// What the page's tests need before they start: headless Chromium through
// puppeteer-core (browser.js).  Without either, the test says so and exits
// with status 77, which CTest counts as skipped.
'use strict';

// Returns browser.js's exports, or exits 77.
function browserOrSkip() {
  let browser;
  try {
    browser = require('./browser.js');
    require.resolve('puppeteer-core');
  } catch (e) {
    console.log(`skipped: ${e.message} (tests/deps --web installs what the page's tests need)`);
    process.exit(77);
  }
  if (!browser.chromiumPath()) {
    console.log('skipped: no chromium on PATH (tests/deps --web installs it)');
    process.exit(77);
  }
  return browser;
}

module.exports = {browserOrSkip};
