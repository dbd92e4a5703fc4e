// Frames per second of the game's page while the autopilot drives, beside a page of the same
// size that only clears its canvas and draws one triangle, measured in turns in one headless
// Chromium at density 1: the street's cost against the browser's own frame. With a second page
// folder (another build of the game) its frame rate is measured in the same turns.
//
// Usage: node frame_rate.js PAGE_FOLDER [OTHER_PAGE_FOLDER] [--seconds S] [--turns N]
// Needs puppeteer-core (scripts/web_setup.sh installs it) and chromium on PATH or in CHROMIUM.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

const kPhone = { width: 390, height: 844 };

// Chromium from CHROMIUM or PATH.
const chromium = () => process.env.CHROMIUM || execFileSync('sh', ['-c',
  'command -v chromium || command -v chromium-browser || command -v google-chrome']).toString().trim();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
};

// The least a page can draw with WebGL2: a clear and one triangle per animation frame.
const kTrianglePage = `<!doctype html><html><head><meta name="viewport"
content="width=device-width,initial-scale=1,user-scalable=no"><style>html,body{margin:0;height:100%;
overflow:hidden}canvas{display:block;width:100vw;height:100vh}</style></head><body><canvas id="c">
</canvas><script>
const canvas = document.getElementById('c');
canvas.width = canvas.clientWidth * devicePixelRatio;
canvas.height = canvas.clientHeight * devicePixelRatio;
const gl = canvas.getContext('webgl2');
const shader = (kind, text) => { const s = gl.createShader(kind); gl.shaderSource(s, text);
  gl.compileShader(s); return s; };
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nin vec2 p;' +
  'void main(){gl_Position=vec4(p,0.0,1.0);}'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision highp float;' +
  'out vec4 c;void main(){c=vec4(0.9,0.5,0.1,1.0);}'));
gl.linkProgram(program);
const buffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.5, -0.5, 0.5, -0.5, 0, 0.5]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
window.frames = 0;
function frame() {
  gl.viewport(0, 0, canvas.width, canvas.height);
  gl.clearColor(0.45, 0.6, 0.8, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.useProgram(program);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  ++window.frames;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.setViewport({ ...kPhone, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  if (url) await page.goto(url, { waitUntil: 'load' });
  else await page.setContent(kTrianglePage, { waitUntil: 'load' });
  return page;
}

// Headless Chromium with a profile of its own, drawing with its software renderer.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-fps-'));
  const chromeArgs = [
    '--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--window-size=${kPhone.width},${kPhone.height}`,
  ];
  if (process.getuid && process.getuid() === 0) chromeArgs.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium(), args: chromeArgs, userDataDir: profile });
  return { browser, profile };
}

// The game's page of `server` with the autopilot, once the convoy drives.
async function openDriving(browser, server) {
  const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/?autopilot`);
  const end = Date.now() + 60000;
  let state = null;
  while (Date.now() < end) {
    state = await page.evaluate(() => (window.motorcadeState ? window.motorcadeState() : null));
    if (state && state.running) break;
    await sleep(100);
  }
  assert(state && state.running, `the autopilot never drove: ${JSON.stringify(state)}`);
  return page;
}

// Frames the page counts over `seconds`, per second, while it is the page in front.
async function framesPerSecond(page, count, seconds) {
  await page.bringToFront();
  await sleep(500);  // settle after the switch
  const before = await page.evaluate(count);
  const started = Date.now();
  await sleep(seconds * 1000);
  const after = await page.evaluate(count);
  return (after - before) / ((Date.now() - started) / 1000);
}

const gameFrames = () => (window.motorcadeState ? window.motorcadeState().frames : 0);
const triangleFrames = () => window.frames;

async function main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = Number(args[at + 1]);
    args.splice(at, 2);
    return value;
  };
  const seconds = option('--seconds', 5);
  const turns = option('--turns', 3);
  const folders = args;
  assert(folders.length >= 1, 'usage: node frame_rate.js PAGE_FOLDER [OTHER_PAGE_FOLDER] [--seconds S] [--turns N]');

  const servers = await Promise.all(folders.map((f) => serve(f, 0, '127.0.0.1')));
  const { browser, profile } = await launch();
  try {
    const games = [];
    for (const server of servers) {
      const page = await openDriving(browser, server);
      games.push({ page, fps: [], drawCalls: [] });
    }
    const triangle = { page: await openPage(browser, null), fps: [] };
    for (let turn = 0; turn < turns; ++turn) {
      for (const game of games) {
        game.fps.push(await framesPerSecond(game.page, gameFrames, seconds));
        const s = await game.page.evaluate(() => window.motorcadeState());
        game.drawCalls.push([s.drawCalls, s.mostDrawCalls]);
      }
      triangle.fps.push(await framesPerSecond(triangle.page, triangleFrames, seconds));
    }
    const triangleFps = median(triangle.fps);
    const report = {
      triangleFps: triangle.fps.map((f) => +f.toFixed(1)),
      games: games.map((g, i) => ({
        folder: folders[i],
        fps: g.fps.map((f) => +f.toFixed(1)),
        medianFps: +median(g.fps).toFixed(1),
        ratioToTriangle: +(median(g.fps) / triangleFps).toFixed(2),
        drawCalls: g.drawCalls,
      })),
    };
    console.log(JSON.stringify(report, null, 1));
  } finally {
    await browser.close();
    servers.forEach((s) => s.close());
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

module.exports = { launch, openPage, openDriving, sleep };

if (require.main === module) {
  main().catch((e) => {
    console.error(e.stack || String(e));
    process.exit(1);
  });
}
