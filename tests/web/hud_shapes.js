// The game's page at four screen shapes (two phones, a tablet, a phone held sideways): the
// upgrade panel over the convoy while the player shops, a few seconds after the first frame
// (the camera's overview). Each shape opens in a browser of its own, so every one starts on
// level 1 of a fresh store. With a screenshot folder it writes web-panel-WxH.png there. The
// rest of the HUD's layout at these shapes (the drive's toasts, the success menu) is laid out
// by tests/window/hud_layout_test.cpp.
//
// Usage: node hud_shapes.js PAGE_FOLDER [SCREENSHOT_FOLDER]
// Needs puppeteer-core (scripts/web_setup.sh installs it) and chromium on PATH or in CHROMIUM.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');
const { findChromium } = require('./chromium.js');

const kShapes = [
  { width: 360, height: 640 },
  { width: 390, height: 844 },
  { width: 768, height: 1024 },
  { width: 844, height: 390 },
];
const kSecond = 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


async function waitFor(page, test, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await page.evaluate(() => (window.motorcadeState ? window.motorcadeState() : null));
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

// One shape: the panel a few seconds after the first frame.
async function playShape(url, shape, shot) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-shape-'));
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--window-size=${shape.width},${shape.height}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir: profile });
  const name = `${shape.width}x${shape.height}`;
  try {
    const open = async (query) => {
      const page = await browser.newPage();
      page.on('pageerror', (e) => console.error(`${name} page error:`, e.message));
      await page.setViewport({ ...shape, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await page.goto(url + query, { waitUntil: 'load' });
      await waitFor(page, (s) => s.frames > 0, 30 * kSecond, 'the first frame');
      return page;
    };
    const panel = await open('');
    await sleep(4 * kSecond);
    const shopping = await waitFor(panel, () => true, kSecond, 'the state');
    assert.strictEqual(shopping.running, false, `${name}: the convoy left without a tap`);
    const canvas = await panel.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.width, r.height];
    });
    assert.deepStrictEqual(canvas, [shape.width, shape.height], `${name}: the canvas does not fill the page`);
    const panelShot = shot(`web-panel-${name}.png`);
    await panel.screenshot({ type: 'png', ...(panelShot ? { path: panelShot } : {}) });
    await panel.close();

  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const [pageFolder, shotFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node hud_shapes.js PAGE_FOLDER [SCREENSHOT_FOLDER]');
  if (shotFolder) fs.mkdirSync(shotFolder, { recursive: true });
  const shot = (file) => (shotFolder ? path.join(shotFolder, file) : null);
  const server = await serve(pageFolder, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  let failures = 0;
  try {
    for (const shape of kShapes) {
      const name = `${shape.width}x${shape.height}`;
      try {
        await playShape(url, shape, shot);
        console.log(`[  OK  ] the upgrade panel at ${name}`);
      } catch (e) {
        ++failures;
        console.log(`[FAILED] the upgrade panel at ${name}: ${e.message}`);
      }
    }
  } finally {
    server.close();
  }
  if (failures > 0) {
    console.log(`${failures} screen shape(s) failed`);
    process.exit(1);
  }
  console.log('all screen shapes passed');
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
