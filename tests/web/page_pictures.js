// Pictures of the game's page at given frames of the autopilot's drive, for comparing two builds:
// the autopilot steps a fixed 1/60 s per frame, so the same frame shows the same moment whatever
// the frame rate. The page's main loop is paused at each frame for its picture.
//
// Usage: node page_pictures.js PAGE_FOLDER OUT_FOLDER [FRAME...]   (frames: 2 300 900)
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { serve } = require('./serve.js');
const { launch, openPage } = require('./frame_rate.js');

async function main() {
  const [pageFolder, outFolder, ...frameArgs] = process.argv.slice(2);
  assert(pageFolder && outFolder, 'usage: node page_pictures.js PAGE_FOLDER OUT_FOLDER [FRAME...]');
  const frames = frameArgs.length ? frameArgs.map(Number) : [2, 300, 900];
  fs.mkdirSync(outFolder, { recursive: true });
  const server = await serve(pageFolder, 0, '127.0.0.1');
  const { browser, profile } = await launch();
  try {
    const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/?autopilot`);
    for (const target of frames) {
      // Checked once per display refresh, after the game's own frame: the loop stops on the
      // first refresh that has drawn `target` frames.
      const at = await page.evaluate((target) => new Promise((resolve) => {
        const check = () => {
          const state = window.motorcadeState ? window.motorcadeState() : null;
          if (state && state.frames >= target) {
            Module.pauseMainLoop();
            resolve(state.frames);
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }), target);
      const file = path.join(outFolder, `page-frame${target}.png`);
      fs.writeFileSync(file, await page.screenshot({ type: 'png' }));
      console.log(`${file}: paused after frame ${at}`);
      await page.evaluate(() => Module.resumeMainLoop());
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
