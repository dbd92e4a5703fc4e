// The game's page in headless Chromium at a phone's portrait size, with touch through the
// DevTools protocol: the first frame shows the street, a tap starts the convoy and its sound, a
// drag steers it, and a purchase survives reloading the page. Writes the screenshots of the
// start, the drive and a menu, and prints the page's figures (first frame, game step).
//
// Usage: node browser_test.js PAGE_FOLDER [SCREENSHOT_FOLDER]
// Needs puppeteer-core (scripts/web_setup.sh installs it) and chromium on PATH or in CHROMIUM.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { kPhone, launchChromium } = require('./chromium.js');
const { serve } = require('./serve.js');

const kSecond = 1000;
// Every wait below ends on a change of the game's state; these ceilings only stop a page that
// never gets there, and are far above what a slow machine (two cores drawing a few frames a
// second in software) needs.
const kLoadCeiling = 180 * kSecond;
const kStateCeiling = 120 * kSecond;
const kLevelCeiling = 600 * kSecond;
// How far the president drives before the street is looked at: a couple of seconds at the
// first level's speed, the chase view settled behind it.
const kDriveMetres = 12;
// Game ticks the autopilot plays per drawn frame: its level lasts about 2,000 ticks, which a
// software renderer drawing five frames a second would take minutes to show one by one.
const kAutopilotTicks = 10;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The HSV of one pixel of a PNG screenshot, read back in the page (no image library needed here).
async function pixelsAt(page, png, points) {
  return page.evaluate(async (data, points) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return points.map(([x, y]) => {
      const samples = [];
      for (let dy = -3; dy <= 3; ++dy) {
        for (let dx = -3; dx <= 3; ++dx) {
          const px = Math.round(x) + dx;
          const py = Math.round(y) + dy;
          if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
          const [r, g, b] = context.getImageData(px, py, 1, 1).data;
          const hi = Math.max(r, g, b) / 255;
          const lo = Math.min(r, g, b) / 255;
          let h = 0;
          if (hi - lo > 1e-6) {
            const [rf, gf, bf] = [r / 255, g / 255, b / 255];
            if (hi === rf) h = 60 * ((((gf - bf) / (hi - lo)) % 6 + 6) % 6);
            else if (hi === gf) h = 60 * ((bf - rf) / (hi - lo) + 2);
            else h = 60 * ((rf - gf) / (hi - lo) + 4);
          }
          samples.push({ h, s: hi > 0 ? (hi - lo) / hi : 0, v: hi });
        }
      }
      return samples;
    });
  }, png.toString('base64'), points);
}

const share = (samples, pass) => samples.filter(pass).length / Math.max(samples.length, 1);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
};
// The same colour rules as the desktop screenshot test.
const isGrey = (p) => p.s < 0.25;
const isGuardBlue = (p) => p.h >= 205 && p.h <= 245 && p.s > 0.55;

class Phone {
  constructor(browser, url) {
    this.browser = browser;
    this.url = url;
  }

  async open(query = '') {
    this.page = await this.browser.newPage();
    this.page.on('pageerror', (e) => console.error('page error:', e.message));
    this.page.on('console', (m) => {
      if (m.type() === 'error' && !/favicon/.test(m.text())) console.error('page:', m.text());
    });
    await this.page.setViewport({ ...kPhone, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    this.cdp = await this.page.createCDPSession();
    await this.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const started = Date.now();
    await this.page.goto(this.url + query, { waitUntil: 'load', timeout: kLoadCeiling });
    await this.waitFor((s) => s.frames > 0, kLoadCeiling, 'the first frame');
    this.loadMs = Date.now() - started;
    return this;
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
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
  }

  async touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // Waits until the game has stepped `ticks` more times: whatever was sent before has been seen.
  async ticks(ticks) {
    const from = (await this.state()).frames;
    return this.waitFor((s) => s.frames >= from + ticks, kStateCeiling, `${ticks} game ticks`);
  }

  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await this.ticks(1);
    await this.touch('touchEnd', x, y);
    await this.ticks(1);
  }

  // A drag of `dx` CSS pixels across, in steps a game tick apart, held at the end until `until`
  // holds of the game's state; returns that state.
  async drag(x, y, dx, until, what) {
    await this.touch('touchStart', x, y);
    await this.ticks(1);
    for (let i = 1; i <= 10; ++i) {
      await this.touch('touchMove', x + (dx * i) / 10, y);
      await this.ticks(1);
    }
    const s = await this.waitFor(until, kStateCeiling, what);
    await this.touch('touchEnd', x + dx, y);
    await this.ticks(1);
    return s;
  }

  // Resolves with the state of the first drawn frame for which `test` holds, with the game's
  // loop paused on it, so that a screenshot shows that frame (resume() lets it go on). The page
  // looks at every frame itself: a result menu that a fast autopilot shows for a few frames is
  // not missed between two polls.
  async pauseWhen(test, ceilingMs, what) {
    const found = this.page.evaluate((source) => new Promise((resolve) => {
      const test = new Function('s', `return (${source})(s);`);
      (function look() {
        const s = window.motorcadeState();
        if (s && test(s)) {
          Module.pauseMainLoop();
          resolve(s);
        } else {
          requestAnimationFrame(look);
        }
      })();
    }), test.toString());
    found.catch(() => {});  // a page closed after the ceiling has passed
    let timer;
    const ceiling = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ceilingMs);
    });
    try {
      return await Promise.race([found, ceiling]);
    } finally {
      clearTimeout(timer);
    }
  }

  async resume() {
    await this.page.evaluate(() => Module.resumeMainLoop());
  }

  async screenshot(file) {
    const png = await this.page.screenshot({ type: 'png' });
    if (file) fs.writeFileSync(file, png);
    return png;
  }

  async close() {
    await this.page.close();
  }
}

async function main() {
  const [pageFolder, shotFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node browser_test.js PAGE_FOLDER [SCREENSHOT_FOLDER]');
  const shot = (name) => (shotFolder ? path.join(shotFolder, name) : null);
  if (shotFolder) fs.mkdirSync(shotFolder, { recursive: true });

  const server = await serve(pageFolder, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const { browser } = chromium;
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
    // A first visit: the street, then the player's tap and drag.
    const phone = await new Phone(browser, url).open();
    const first = await phone.state();
    figures.firstFrameMs = Math.round(first.firstFrameMs);
    figures.loadToFirstFrameMs = phone.loadMs;
    await phone.screenshot(shot('web-start.png'));

    await check('the page is a phone page: the canvas fills it and nothing scrolls', async () => {
      const layout = await phone.page.evaluate(() => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        return {
          canvas: [c.width, c.height],
          scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
          viewport: document.querySelector('meta[name=viewport]').content,
          touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
          title: document.title,
        };
      });
      assert.deepStrictEqual(layout.canvas, [kPhone.width, kPhone.height]);
      assert.deepStrictEqual(layout.scroll, [kPhone.width, kPhone.height]);
      assert.match(layout.viewport, /width=device-width/);
      // The canvas takes every gesture, so a pinch or a double tap on the game never zooms.
      assert.strictEqual(layout.touchAction, 'none');
      assert.strictEqual(layout.title, 'Motorcade');
      assert.strictEqual(first.level, 0);
      assert.strictEqual(first.running, false, 'the convoy waits for the first tap');
    });

    // Headless Chromium lets a page start sound before any gesture, whatever the autoplay flag,
    // so only the state after the tap can be checked here.
    figures.audioBeforeTap = first.audio;
    await check('the tap starts the convoy, and the sound runs after it', async () => {
      const free = [kPhone.width / 2, kPhone.height * 0.45];
      await phone.tap(...free);
      const s = await phone.waitFor((st) => st.running, kStateCeiling, 'the convoy to drive');
      assert.strictEqual(s.audio, 'running');
    });

    let driving;
    await check('the street while driving: the road grey, the president dark, the guards blue', async () => {
      // The chase view behind the president, some way into the drive.
      const start = await phone.state();
      driving = await phone.waitFor((s) => s.presidentZ > start.presidentZ + kDriveMetres,
        kStateCeiling, `the president ${kDriveMetres} m down the road`);
      const png = await phone.screenshot(shot('web-driving.png'));
      assert(driving.president, `no president on the page: ${JSON.stringify(driving)}`);
      const onPage = (p) => p && p[0] >= 0 && p[1] >= 0 && p[0] < kPhone.width && p[1] < kPhone.height;
      const guards = driving.guards.filter(onPage);
      const roads = driving.road.filter(onPage);
      assert(roads.length >= 2, `only ${roads.length} free road points on the page`);
      const [president, ...rest] =
        await pixelsAt(phone.page, png, [driving.president, ...roads, ...guards]);
      const roadPixels = rest.slice(0, roads.length);
      const guardPixels = rest.slice(roads.length);
      for (const [i, road] of roadPixels.entries())
        assert(share(road, isGrey) > 0.8, `road at ${roads[i]} is not grey`);
      const asphalt = median(roadPixels.flat().map((p) => p.v));
      assert(asphalt > 0.05, 'the picture is blank where the road is');
      assert(share(president, (p) => isGrey(p) && p.v < 0.6 * asphalt) > 0.6,
        `the president at ${driving.president} is not darker than the road (${asphalt})`);
      assert(guards.length >= 2, `only ${guards.length} guards on the page`);
      const blue = guardPixels.filter((g) => share(g, isGuardBlue) > 0.4).length;
      assert(blue >= 2, `${blue} of ${guards.length} guards look blue`);
    });
    await check('a drag steers: the heading follows it, right then left', async () => {
      const from = [kPhone.width / 2, kPhone.height * 0.45];
      const before = (await phone.state()).heading;
      const right = await phone.drag(from[0], from[1], 80, (s) => s.heading > before + 5,
        `the heading to turn right of ${before} during a drag right`);
      await phone.drag(from[0], from[1], -80, (s) => s.heading < right.heading - 5,
        `the heading to turn left of ${right.heading} during a drag left`);
    });

    await phone.close();

    // The autopilot wins the first level (picking up money enough for an upgrade) and goes on.
    // It steps a fixed 1/60 s per tick, as the desktop's counted runs do, several ticks a frame.
    const pilot = await new Phone(browser, url).open(`?autopilot&ticks=${kAutopilotTicks}`);
    // The game step's cost over the first level, from its start to its win.
    const firstWin = await pilot.pauseWhen((s) => s.menu != null, kLevelCeiling,
      'the autopilot to finish level 1');
    assert.strictEqual(firstWin.menu, 'success', 'the autopilot lost level 1');
    await pilot.screenshot(shot('web-menu.png'));
    await pilot.resume();
    const won = await pilot.waitFor((s) => s.level === 1 && s.storeSynced, kStateCeiling,
      'the autopilot to start level 2');
    figures.level1StepMedianMs = firstWin.stepMs;
    figures.level1StepMeanMs = firstWin.stepMeanMs;
    figures.level1Frames = firstWin.stepFrames;
    await pilot.close();

    await check('buying an upgrade, then reloading, keeps the wallet, the level and the upgrade', async () => {
      assert(won.wallet > 0, 'the won level paid nothing');
      const shop = await new Phone(browser, url).open();
      const back = await shop.state();
      assert.strictEqual(back.level, 1, 'a reload opens the level reached');
      assert.strictEqual(back.wallet, won.wallet);
      const keys = { speed: 'Up_SpeedLevel', guards: 'Up_GuardLevel', president: 'Up_PresidentLevel', money: 'Up_MoneyLevel' };
      const name = Object.keys(keys).find((n) => back.upgradeButtons[n] && back.upgradeButtons[n].pressable);
      assert(name, `no upgrade the wallet of ${back.wallet} can pay: ${JSON.stringify(back.upgradeButtons)}`);
      const key = keys[name];
      const before = back.store[key];
      await shop.tap(...back.upgradeButtons[name].at);
      const bought = await shop.waitFor((s) => s.store[key] === before + 1 && s.storeSynced,
        kStateCeiling, `the purchase of ${name}`);
      assert(bought.wallet < back.wallet, 'the purchase cost nothing');
      assert.strictEqual(bought.running, false, 'the tap on the button started the convoy');
      await shop.close();
      const again = await new Phone(browser, url).open();
      const kept = await again.state();
      assert.strictEqual(kept.level, 1);
      assert.strictEqual(kept.wallet, bought.wallet);
      assert.strictEqual(kept.store[key], before + 1);
      await again.close();
    });
  } finally {
    await chromium.close();
    server.close();
  }
  console.log('figures: ' + JSON.stringify(figures));
  if (failures > 0) {
    console.log(`${failures} browser check(s) failed`);
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
