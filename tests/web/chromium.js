// Headless Chromium for the page's tests: found on PATH (or CHROMIUM), started with software
// WebGL (SwiftShader) at a phone's size on a fresh profile (HTTP cache, service workers,
// IndexedDB of its own). Needs puppeteer-core (scripts/web_setup.sh installs it).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const kPhone = { width: 390, height: 844 };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // not this one
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set CHROMIUM');
}

// A browser on a profile of its own; close() also removes the profile.
async function launchChromium({ width, height } = kPhone, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-browser-'));
  const args = [
    '--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    // Sound may start only after a tap, as on a phone.
    '--autoplay-policy=user-gesture-required',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--window-size=${width},${height}`, ...extraArgs,
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { kPhone, findChromium, launchChromium };
