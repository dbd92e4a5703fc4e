// The page as an installed app, in headless Chromium at a phone's portrait size: Chromium finds
// it installable, a first visit leaves it playable without a network, two tabs on one store take
// turns without losing a purchase, and at density 3 it draws within its pixel budget with the
// HUD's buttons where a finger lands. Each check waits on the game's state, never on frame counts.
//
// Usage: node app_test.js PAGE_FOLDER
// Needs puppeteer-core (scripts/web_setup.sh installs it), chromium on PATH or in CHROMIUM, and
// python3 (with its sqlite3 module) to write the store that the purchases spend from.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchChromium } = require('./chromium.js');
const { serve } = require('./serve.js');

const kPhone = { width: 390, height: 844 };
const kSecond = 1000;
// The drawing buffer's budget (apps/web/drawing_density.js).
const kPixelBudget = 1400000;
const kUpgradeKeys = { speed: 'Up_SpeedLevel', guards: 'Up_GuardLevel', president: 'Up_PresidentLevel', money: 'Up_MoneyLevel' };
const upgrades = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/upgrades.json'), 'utf8'));
const kPrice = { guards: upgrades.guardLevels[0].money, money: upgrades.moneyLevels[0].money };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One tab of the game, with touch as on a phone.
class Tab {
  static async open(browser, url, density = 1) {
    const tab = new Tab();
    tab.page = await browser.newPage();
    tab.page.on('pageerror', (e) => console.error('page error:', e.message));
    await tab.page.setViewport({ ...kPhone, deviceScaleFactor: density, isMobile: true, hasTouch: true });
    tab.cdp = await tab.page.createCDPSession();
    await tab.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await tab.page.goto(url, { waitUntil: 'load' });
    return tab;
  }

  async state() {
    return this.page.evaluate(() => (window.motorcadeState ? window.motorcadeState() : null));
  }

  async waitFor(test, what, timeoutMs = 60 * kSecond) {
    const end = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < end) {
      last = await this.state().catch(() => null);  // null while a reload replaces the page
      if (last && test(last)) return last;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
  }

  firstFrame() {
    return this.waitFor((s) => s.frames > 0, 'the first frame');
  }

  // The notice over the game when the store is another tab's (empty when none is shown).
  async notice() {
    return this.page.evaluate(() => {
      const box = document.getElementById('elsewhere');
      return box && getComputedStyle(box).display !== 'none' ? box.innerText.trim() : '';
    });
  }

  async waitForNotice(pattern, what) {
    const end = Date.now() + 60 * kSecond;
    let text = '';
    while (Date.now() < end) {
      text = await this.notice().catch(() => '');
      if (pattern.test(text)) return text;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}; the notice reads "${text}"`);
  }

  async tap(x, y) {
    const point = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await sleep(60);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // Taps an upgrade button and waits until the purchase is in the store and in IndexedDB.
  async buy(name) {
    const before = await this.state();
    const button = before.upgradeButtons[name];
    assert(button && button.pressable, `${name} cannot be bought: ${JSON.stringify(before.upgradeButtons)}`);
    const key = kUpgradeKeys[name];
    await this.tap(...button.at);
    return this.waitFor((s) => s.store[key] === (before.store[key] || 0) + 1 && s.storeSynced,
      `the purchase of ${name}`, 30 * kSecond);
  }
}

// Writes a store holding `money` into the profile's IndexedDB, in place of the one a first visit
// made: a store file as the game writes it (its one table, its application id), made by SQLite.
async function seedStore(browser, url, money) {
  const first = await Tab.open(browser, url);
  await first.waitFor((s) => s.frames > 0 && s.storeSynced, 'the first visit\'s store');
  await first.page.close();
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-store-')), 'motorcade.db');
  execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("PRAGMA application_id = ${0x4D434445}")
db.execute("CREATE TABLE motorcade_values (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID")
db.execute("INSERT INTO motorcade_values VALUES ('Money', ?)", (float(sys.argv[2]),))
db.commit()
db.close()`, file, String(money)]);
  const bytes = [...fs.readFileSync(file)];
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  // A document of the same origin that is not the game, to reach its IndexedDB.
  const page = await browser.newPage();
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate(async (bytes) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const read = files.get('/data/motorcade.db');
      read.onsuccess = () => {
        const entry = read.result;
        entry.contents = new Uint8Array(bytes);
        entry.timestamp = new Date();
        files.put(entry, '/data/motorcade.db');
        // The old store's write-ahead log would be replayed onto the new file.
        files.delete(IDBKeyRange.bound('/data/motorcade.db-', '/data/motorcade.db-\uffff'));
      };
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, bytes);
  await page.close();
}

async function main() {
  const [pageFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node app_test.js PAGE_FOLDER');
  let failures = 0;
  const check = async (name, body) => {
    const server = await serve(pageFolder, 0, '127.0.0.1');
    // How often each file was asked for, by path.
    const asked = {};
    server.on('request', (request) => {
      const file = new URL(request.url, 'http://localhost').pathname;
      asked[file] = (asked[file] || 0) + 1;
    });
    const url = `http://127.0.0.1:${server.address().port}/`;
    const chromium = await launchChromium(kPhone);
    try {
      await body({ browser: chromium.browser, url, server, asked });
      console.log(`[  OK  ] ${name}`);
    } catch (e) {
      ++failures;
      console.log(`[FAILED] ${name}: ${e.message}`);
    } finally {
      await chromium.close();
      server.closeAllConnections();
      server.close();
    }
  };

  await check('Chromium finds the page installable: its manifest and its icons', async ({ browser, url }) => {
    const tab = await Tab.open(browser, url);
    await tab.firstFrame();
    const { installabilityErrors } = await tab.cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
    const { url: manifestUrl, errors } = await tab.cdp.send('Page.getAppManifest');
    assert(manifestUrl, 'the page links no manifest');
    assert.deepStrictEqual(errors, []);
    const manifest = await tab.page.evaluate(async (at) => (await fetch(at)).json(), manifestUrl);
    assert.strictEqual(manifest.name, 'Motorcade');
    assert(manifest.short_name && manifest.start_url, 'no short name or start address');
    assert(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
    assert.strictEqual(manifest.orientation, 'portrait');
    assert(manifest.theme_color && manifest.background_color, 'no theme or background colour');
    // Every icon is a PNG of the size it claims, drawn with the icon's colours (not blank).
    const icons = await tab.page.evaluate(async (list, base) => Promise.all(list.map(async (icon) => {
      const image = new Image();
      image.src = new URL(icon.src, base).href;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const corner = [...context.getImageData(0, 0, 1, 1).data];
      const middle = [...context.getImageData(image.naturalWidth / 2, image.naturalHeight * 0.3, 1, 1).data];
      return { ...icon, size: `${image.naturalWidth}x${image.naturalHeight}`, corner, middle };
    })), manifest.icons, manifestUrl);
    for (const icon of icons) {
      assert.strictEqual(icon.size, icon.sizes, `${icon.src} is ${icon.size}`);
      assert(icon.middle[3] === 255 && icon.middle.some((c, i) => c !== icon.corner[i]),
        `${icon.src} looks blank: ${JSON.stringify(icon)}`);
    }
    for (const size of ['192x192', '512x512'])
      assert(icons.some((i) => i.sizes === size && (i.purpose || 'any').includes('any')), `no ${size} icon`);
    const maskable = icons.find((i) => (i.purpose || '').includes('maskable'));
    assert(maskable, 'no maskable icon');
    // A launcher's mask may cut any corner: the maskable icon fills its square to the edge.
    assert.strictEqual(maskable.corner[3], 255, 'the maskable icon has transparent corners');
  });

  await check('after one visit the page plays offline: the first frame, and a tap starts the convoy',
    async ({ browser, url, server, asked }) => {
      const tab = await Tab.open(browser, url);
      await tab.firstFrame();
      const kept = await tab.page.evaluate(() => Promise.race([
        navigator.serviceWorker.ready.then(() => true),
        new Promise((resolve) => setTimeout(() => resolve(false), 30000)),
      ]));
      assert(kept, 'no service worker took the page\'s files within 30 s');
      // The worker kept the files from this visit's own downloads: none was fetched twice.
      for (const file of ['/index.js', '/index.wasm', '/index.data'])
        assert.strictEqual(asked[file], 1, `${file} was downloaded ${asked[file]} times`);
      // No network at all: the server is gone and the browser is offline.
      server.closeAllConnections();
      server.close();
      await tab.page.setOfflineMode(true);
      await tab.page.reload({ waitUntil: 'load' });
      const first = await tab.firstFrame();
      assert.strictEqual(first.running, false);
      await tab.tap(kPhone.width / 2, kPhone.height * 0.45);
      await tab.waitFor((s) => s.running, 'the convoy to drive offline', 20 * kSecond);
    });

  await check('one tab plays on the store: the others wait, the one asked takes over, and no purchase is lost or counted twice',
    async ({ browser, url }) => {
      const money = 200;
      await seedStore(browser, url, money);
      const a = await Tab.open(browser, url);
      let s = await a.firstFrame();
      assert.strictEqual(s.wallet, money);
      s = await a.buy('guards');
      assert.strictEqual(s.wallet, money - kPrice.guards);

      // Two more tabs wait; the later one is asked to play, ahead of the one that waited longer.
      const waiter = await Tab.open(browser, url);
      const b = await Tab.open(browser, url);
      for (const tab of [waiter, b]) {
        await tab.waitForNotice(/open in another tab/i, 'a second tab to say the game is open elsewhere');
        assert.strictEqual(await tab.state(), null, 'a second tab started a game on the first tab\'s store');
      }
      assert((await a.state()).storePlaying, 'the first tab stopped without being asked');
      await b.page.bringToFront();
      await b.page.click('#play-here');
      await a.waitForNotice(/moved to another tab/i, 'the first tab to say the game moved');
      s = await b.firstFrame();
      assert.strictEqual(s.wallet, money - kPrice.guards, 'the tab that took over lost the first tab\'s purchase');
      assert.strictEqual(s.store.Up_GuardLevel, 1);
      assert.strictEqual((await a.state()).storePlaying, false);
      s = await b.buy('money');
      assert.strictEqual(s.wallet, money - kPrice.guards - kPrice.money);
      assert.match(await waiter.notice(), /open in another tab/i);
      assert.strictEqual(await waiter.state(), null, 'the tab nobody asked started a game');

      // The first tab takes the game back, and finds both purchases, each paid once.
      await a.page.bringToFront();
      await a.page.click('#play-here');
      await b.waitForNotice(/moved to another tab/i, 'the second tab to say the game moved');
      s = await a.waitFor((st) => st.frames > 0 && st.storePlaying, 'the first tab to play again');
      assert.strictEqual(s.wallet, money - kPrice.guards - kPrice.money);
      assert.strictEqual(s.store.Up_GuardLevel, 1);
      assert.strictEqual(s.store.Up_MoneyLevel, 1);
    });

  await check('at density 3 the drawing buffer keeps to its budget, and a tap lands on its button',
    async ({ browser, url }) => {
      await seedStore(browser, url, 100);
      const tab = await Tab.open(browser, url, 3);
      const s = await tab.firstFrame();
      const buffer = await tab.page.evaluate(() => {
        const c = document.getElementById('canvas');
        const box = c.getBoundingClientRect();
        return { width: c.width, height: c.height, css: [box.width, box.height] };
      });
      assert.deepStrictEqual(buffer.css, [kPhone.width, kPhone.height]);
      assert(buffer.width * buffer.height <= kPixelBudget,
        `the buffer is ${buffer.width}x${buffer.height}, over ${kPixelBudget} pixels`);
      // Sharper than the page's own pixels, and the same shape as the canvas.
      assert(buffer.width >= 1.5 * kPhone.width, `the buffer is only ${buffer.width} wide`);
      assert(Math.abs(buffer.height / buffer.width - kPhone.height / kPhone.width) < 0.01);
      assert(Math.abs(s.pixelsPerCssPixel - buffer.width / kPhone.width) < 0.01);
      const bought = await tab.buy('guards');
      assert.strictEqual(bought.wallet, 100 - kPrice.guards);
    });

  if (failures > 0) {
    console.log(`${failures} app check(s) failed`);
    process.exit(1);
  }
  console.log('all app checks passed');
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
