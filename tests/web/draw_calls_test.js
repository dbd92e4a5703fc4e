// The page's draw calls while the autopilot drives, from the page's own count in its state
// query: a phone's browser checks every WebGL call, so a frame keeps to the budget of a phone
// game, the HUD included.
//
// Usage: node draw_calls_test.js PAGE_FOLDER
'use strict';
const assert = require('assert');
const fs = require('fs');
const { serve } = require('./serve.js');
const { launch, openDriving, sleep } = require('./frame_rate.js');

const kBudget = 40;

async function main() {
  const [pageFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node draw_calls_test.js PAGE_FOLDER');
  const server = await serve(pageFolder, 0, '127.0.0.1');
  const { browser, profile } = await launch();
  try {
    const page = await openDriving(browser, server);
    await sleep(2000);
    const s = await page.evaluate(() => window.motorcadeState());
    assert(s.drawCalls > 0, `no draw calls counted: ${JSON.stringify(s)}`);
    assert(s.mostDrawCalls <= kBudget,
      `${s.mostDrawCalls} draw calls in a frame (median ${s.drawCalls}), more than ${kBudget}`);
    console.log(`[  OK  ] the page draws a frame in ${s.drawCalls} calls (most ${s.mostDrawCalls})`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.log(`[FAILED] the page's draw calls: ${e.message}`);
  process.exit(1);
});
