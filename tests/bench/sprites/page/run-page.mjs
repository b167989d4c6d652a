// Runs the sprite page (td_spritepage from a web build) in headless Chromium, with the same
// browser flags and the same frame timing as the peer's bunnymark, and prints the table rows
// of td_spritemark: ms per frame at each count and the largest N within the budget. Each row
// also gives the median of a frame's parts: the module's tick and quads, the renderer's draw
// calls, and the wait for the GPU (the browser's rasteriser) to finish the frame.
// Usage: node run-page.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
// Environment: CHROMIUM (browser binary), COUNTS, FRAMES (300), WARM (60), CAP_S (15), BUDGET_MS (16.7),
// RENDERER (webgl2, webgl or canvas: the page's renderer to time; webgl2 by default).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const [site, playwrightDir] = process.argv.slice(2);
const { chromium } = createRequire(import.meta.url)(playwrightDir);
const env = process.env;
const COUNTS = (env.COUNTS || '1000,5000,10000,20000,50000,100000').split(',').map(Number);
const FRAMES = Number(env.FRAMES || 300), WARM = Number(env.WARM || 60);
const CAP_MS = Number(env.CAP_S || 15) * 1000, BUDGET = Number(env.BUDGET_MS || 16.7);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  fs.readFile(path.join(site, name), (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin' });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({
  executablePath: env.CHROMIUM, headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--disable-gpu-vsync', '--disable-frame-rate-limit', '--no-sandbox'],
});
const page = await browser.newPage({ viewport: { width: 800, height: 480 } });
page.on('console', (m) => { if (m.type() === 'error') console.error('# page:', m.text()); });
page.on('pageerror', (e) => console.error('# page error:', e.message));
await page.goto(`http://127.0.0.1:${server.address().port}/sprites.html?renderer=${env.RENDERER || 'webgl2'}`);
await page.waitForFunction(() => window.bench);
const kind = await page.evaluate(() => window.bench.renderer);
const measure = (n) => page.evaluate(([n, w, f, c]) => window.bench.measure(n, w, f, c), [n, WARM, FRAMES, CAP_MS]);
const fmt = (v, d = 2) => Number(v).toFixed(d);
const name = `sprites page ${kind}`;
const results = new Map();
for (const n of COUNTS) {
  const r = await measure(n);
  results.set(n, r.median);
  console.log(`${name}  N=${n}  ${fmt(r.median)}  ms/frame  p10 ${fmt(r.p10)} p90 ${fmt(r.p90)}, ${r.frames} frames; ` +
              `module ${fmt(r.module)} draw ${fmt(r.draw)} GPU wait ${fmt(r.wait)}`);
}
// Largest N within the budget: bracket from the table, then bisect (as the peer's script does).
let lo = 0, hi = 0;
for (const [n, median] of results) {
  if (median <= BUDGET) lo = Math.max(lo, n);
  else if (!hi || n < hi) hi = n;
}
if (hi && hi < lo) hi = 0;
if (!hi) hi = lo * 2;
while (hi - lo > Math.max(100, lo * 0.02)) {
  const mid = Math.round((lo + hi) / 2 / 50) * 50;
  if ((await measure(mid)).median <= BUDGET) lo = mid; else hi = mid;
}
console.log(`${name}  max N at <=${fmt(BUDGET, 1)} ms  ${lo}  sprites  bracket [${lo}, ${hi}]`);
console.log(`(headless Chromium ${browser.version()})`);
await browser.close();
server.close();
