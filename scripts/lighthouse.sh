#!/usr/bin/env bash
# Audits the built page (build/web/apps/web, or the folder given) with Lighthouse's mobile preset
# in the machine's chromium, served by tests/web/serve.js on loopback, and prints the four
# category scores and the performance figures. Not part of the test command: Lighthouse is
# installed on first use into a folder outside the project (LIGHTHOUSE_DIR, default
# ~/.cache/motorcade-lighthouse). The full report is written to lighthouse-report.json in the
# current folder, or to REPORT. Usage: scripts/lighthouse.sh [PAGE_FOLDER] [REPORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$(cd "${1:-$root/build/web/apps/web}" && pwd)
report=$(realpath -m "${2:-lighthouse-report.json}")
tool_dir=${LIGHTHOUSE_DIR:-$HOME/.cache/motorcade-lighthouse}
version=12.2.3

if [[ ! -x "$tool_dir/node_modules/.bin/lighthouse" ]] ||
  [[ $(node -p "require('$tool_dir/node_modules/lighthouse/package.json').version") != "$version" ]]; then
  echo "lighthouse: installing lighthouse $version into $tool_dir"
  mkdir -p "$tool_dir"
  (cd "$tool_dir" && { [[ -f package.json ]] || npm init -y >/dev/null; } &&
    npm install --no-audit --no-fund --silent "lighthouse@$version")
fi

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome)}
port_file=$(mktemp)
node -e "
  require('$root/tests/web/serve.js').serve('$page', 0, '127.0.0.1').then((s) => {
    require('fs').writeFileSync('$port_file', String(s.address().port));
  });" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$port_file"' EXIT
for _ in $(seq 100); do [[ -s "$port_file" ]] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$port_file")/"

flags="--headless=new --enable-unsafe-swiftshader --use-angle=swiftshader --disable-background-networking"
[[ $(id -u) -ne 0 ]] || flags+=" --no-sandbox"
CHROME_PATH=$chromium "$tool_dir/node_modules/.bin/lighthouse" "$url" --quiet \
  --only-categories=performance,accessibility,best-practices,seo \
  --output=json --output-path="$report" --chrome-flags="$flags"

node -e "
  const r = require('$report');
  const score = (c) => Math.round(r.categories[c].score * 100);
  console.log('lighthouse ' + r.lighthouseVersion + ' (' + r.configSettings.formFactor + '), ' + r.finalDisplayedUrl);
  for (const c of Object.keys(r.categories)) console.log('  ' + r.categories[c].title + ': ' + score(c));
  const a = r.audits;
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
    'speed-index', 'cumulative-layout-shift', 'total-byte-weight'])
    if (a[id]) console.log('  ' + a[id].title + ': ' + a[id].displayValue);
  for (const c of Object.values(r.categories)) {
    const failed = c.auditRefs.filter((ref) => ref.weight > 0 && a[ref.id].score !== null && a[ref.id].score < 1);
    for (const ref of failed) console.log('  below full marks in ' + c.title + ': ' + a[ref.id].title);
  }
  console.log('report: $report');"
