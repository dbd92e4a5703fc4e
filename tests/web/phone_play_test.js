// The page played as a phone player plays it, in headless Chromium with touch: taps on the
// loading screen and on the HUD never start the convoy, the same drag in CSS pixels steers the
// same at one and at three device pixels per CSS pixel, and the level's hard knocks buzz the
// phone, once a frame at most and never while the page is hidden. Every wait counts the game's
// ticks or its state, never the time, so a slow machine only makes the checks take longer.
//
// Usage: node phone_play_test.js PAGE_FOLDER
// Needs puppeteer-core (scripts/web_setup.sh installs it) and chromium on PATH or in CHROMIUM.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');
const { findChromium } = require('./chromium.js');

const kPhone = { width: 390, height: 844 };
const kRoad = [kPhone.width / 2, kPhone.height * 0.45];  // a free stretch of the street
const kSecond = 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


// Before the page's own script: a spy in place of the phone's vibration, and a count of the
// page's animation frames, so that each buzz is known by the frame it came in.
function installSpies() {
  window.buzzes = [];
  window.animationFrame = 0;
  const count = () => {
    ++window.animationFrame;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  navigator.vibrate = (pattern) => {
    window.buzzes.push({ pattern, frame: window.animationFrame, hidden: document.hidden });
    return true;
  };
}

class Phone {
  constructor(browser, url, density) {
    this.browser = browser;
    this.url = url;
    this.density = density;
  }

  // Opens the page; with `whileLoading`, calls it until the loading screen has gone.
  async open(whileLoading) {
    this.page = await this.browser.newPage();
    this.page.on('pageerror', (e) => console.error('page error:', e.message));
    await this.page.setViewport({ ...kPhone, deviceScaleFactor: this.density, isMobile: true, hasTouch: true });
    await this.page.evaluateOnNewDocument(installSpies);
    this.cdp = await this.page.createCDPSession();
    await this.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const loaded = this.page.goto(this.url, { waitUntil: 'load' });
    if (whileLoading) {
      while (!(await this.loadingGone())) await whileLoading();
    }
    await loaded;
    await this.waitFor((s) => s.frames > 0, 60 * kSecond, 'the first frame');
    while (!(await this.loadingGone())) await sleep(20);
    return this;
  }

  async loadingGone() {
    try {
      return await this.page.evaluate(() => {
        const loading = document.getElementById('loading');
        return !!loading && loading.style.display === 'none';
      });
    } catch (e) {
      return false;  // the page is still being replaced
    }
  }

  async state() {
    return this.page.evaluate(() => (window.motorcadeState ? window.motorcadeState() : null));
  }

  async waitFor(test, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < end) {
      last = await this.state();
      if (last && test(last)) return last;
      await sleep(30);
    }
    throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
  }

  // Waits until the game has taken `ticks` more ticks of 1/60 s (a page that does not count
  // them takes one a frame).
  async waitTicks(ticks) {
    const count = (s) => (s.ticks !== undefined ? s.ticks : s.frames);
    const from = count(await this.state());
    return this.waitFor((s) => count(s) >= from + ticks, 120 * kSecond, `${ticks} game ticks`);
  }

  async touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await this.touch('touchEnd', x, y);
  }

  // A tap that the browser hands over only now but stamps as made at `pageMs` (the page's
  // performance clock): a busy page's late touch.
  async lateTap(x, y, pageMs) {
    const origin = await this.page.evaluate(() => performance.timeOrigin);
    const timestamp = (origin + pageMs) / 1000;  // seconds since the epoch
    for (const type of ['touchStart', 'touchEnd']) {
      const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
      await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints, timestamp });
    }
  }

  // A drag of `dx` CSS pixels across in ten moves, each in a frame of its own; the finger
  // stays down until the game has taken a few more ticks.
  async drag(x, y, dx) {
    await this.touch('touchStart', x, y);
    await this.waitTicks(2);
    for (let i = 1; i <= 10; ++i) {
      await this.touch('touchMove', x + (dx * i) / 10, y);
      await this.waitTicks(1);
    }
    await this.waitTicks(4);
    await this.touch('touchEnd', x + dx, y);
  }

  async close() {
    await this.page.close();
  }
}

async function main() {
  const [pageFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node phone_play_test.js PAGE_FOLDER');
  const server = await serve(pageFolder, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-phone-'));
  const args = [
    '--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--window-size=${kPhone.width},${kPhone.height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir: profile });
  const figures = {};
  let failures = 0;
  const check = async (name, body) => {
    try {
      await body();
      console.log(`[  OK  ] ${name}`);
    } catch (e) {
      ++failures;
      console.log(`[FAILED] ${name}: ${e.message}`);
    }
  };

  try {
    let phone = null;
    await check('taps on the loading screen count for nothing', async () => {
      let taps = 0;
      phone = new Phone(browser, url, 3);
      await phone.open(async () => {
        try {
          await phone.tap(...kRoad);
          ++taps;
        } catch (e) {
          // no page to tap yet
        }
        await sleep(20);
      });
      figures.loadingScreenTaps = taps;
      assert(taps > 0, 'no tap reached the loading screen');
      const s = await phone.waitTicks(30);
      assert.strictEqual(s.running, false, `the convoy drives after ${taps} taps on the loading screen`);
      assert(Object.keys(s.upgradeButtons || {}).length === 4, 'the upgrade panel is not shown');
      // A slow page gets a touch seconds after it was made: one made while the loading screen
      // showed can reach the page after the game's first frames, on the canvas.
      await phone.waitTicks(5);
      await phone.lateTap(...kRoad, s.firstFrameMs - 100);
      const late = await phone.waitTicks(30);
      assert.strictEqual(late.running, false, 'a tap made on the loading screen and handed over late starts the convoy');
    });

    await check('taps on the HUD never start the convoy: twenty quick taps on the upgrade tiles', async () => {
      const s = await phone.state();
      const tiles = Object.values(s.upgradeButtons);
      assert.strictEqual(tiles.length, 4, `tiles: ${JSON.stringify(s.upgradeButtons)}`);
      for (let i = 0; i < 20; ++i) {
        await phone.tap(...tiles[i % 4].at);
        if (i % 4 === 3) await phone.waitTicks(1);
      }
      const after = await phone.waitTicks(30);
      assert.strictEqual(after.presidentZ, s.presidentZ, 'a tap on a tile started the convoy');
      assert.strictEqual(after.menu, null);
    });
    if (phone) await phone.close();

    await check('the knocks of the drive buzz, once a frame at most, never while hidden', async () => {
      // Driven straight on, the convoy meets the first level's crash walls and protestors.
      const p = await new Phone(browser, url, 1).open();
      await p.tap(...kRoad);
      await p.waitFor((st) => st.running, 60 * kSecond, 'the convoy to drive');
      await p.waitTicks(120);
      await p.page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const frameCount = () => p.page.evaluate(() => window.animationFrame);
      const framesAt = await frameCount();
      while ((await frameCount()) < framesAt + 3) await sleep(30);
      const hiddenAt = await p.state();
      while ((await frameCount()) < framesAt + 13) await sleep(30);
      const stillHidden = await p.state();
      assert.strictEqual(stillHidden.presidentZ, hiddenAt.presidentZ, 'the game went on behind a hidden page');
      await p.page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const drive = { state: await p.state(), at: Date.now() };
      const ended = await p.waitFor((st) => st.menu === 'failed' || st.menu === 'success', 180 * kSecond, 'the level to end');
      if (ended.ticks !== undefined) {
        const seconds = (Date.now() - drive.at) / kSecond;
        figures.gameTicksPerSecond = Math.round((ended.ticks - drive.state.ticks) / seconds);
        figures.drawnFramesPerSecond = Math.round((ended.frames - drive.state.frames) / seconds);
      }
      const buzzes = await p.page.evaluate(() => window.buzzes);
      await p.close();
      figures.buzzes = buzzes.length;
      assert(buzzes.length >= 2, `${buzzes.length} buzzes in a drive into walls and protestors`);
      assert(buzzes.every((b) => !b.hidden && b.pattern > 0), JSON.stringify(buzzes));
      const frames = buzzes.map((b) => b.frame);
      assert.strictEqual(new Set(frames).size, frames.length, `two buzzes in one frame: ${frames}`);
    });

    // The same drag in CSS pixels, at one and at three device pixels per CSS pixel.
    const turns = {};
    for (const density of [1, 3]) {
      await check(`a drag of 20 CSS pixels steers at density ${density}`, async () => {
        const p = await new Phone(browser, url, density).open();
        await p.tap(...kRoad);
        await p.waitFor((st) => st.running, 60 * kSecond, 'the convoy to drive');
        await p.waitTicks(20);
        const before = (await p.state()).heading;
        await p.drag(kRoad[0], kRoad[1], 20);
        const after = (await p.waitTicks(4)).heading;
        turns[density] = after - before;
        await p.close();
        assert(turns[density] > 0.5, `the drag turned the convoy by ${turns[density]} degrees`);
      });
    }
    figures.dragTurnDegrees = turns;
    await check('the same drag turns the convoy alike at density 1 and 3', async () => {
      const ratio = turns[3] / turns[1];
      figures.dragTurnRatio = ratio;
      assert(ratio > 0.85 && ratio < 1.15, `density 3 turned ${ratio.toFixed(2)} times as far as density 1`);
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log('figures: ' + JSON.stringify(figures));
  if (failures > 0) {
    console.log(`${failures} phone check(s) failed`);
    process.exit(1);
  }
  console.log('all phone checks passed');
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
