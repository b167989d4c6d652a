// The page as a publisher puts it up: installed into a folder of its own (`cmake --install`)
// that holds only what a static host serves, served under a strict Content-Security-Policy,
// and embedded in a games portal's cross-origin iframe.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner node --test tests/web/publish.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { LAUNCH, DESKTOP, locate } from "./harness.mjs";
import { startServer } from "./server.mjs";

const BUILD = process.env.TD_SITE;
export const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; worker-src 'self'";
// Everything a static host serves, and nothing else.
const SERVED = /^(index\.html|loader\.js|page\.js|worklet\.js|td\.js|td\.wasm|sw\.js|manifest\.webmanifest|packages\/[12]x\/(shell|game)\.tdm|packages\/[12]x\/[a-z]+\/game\.tdm|icons\/[\w.-]+\.(png|svg))$/;

let dir, site, browser;

before(async () => {
  assert.ok(BUILD, "TD_SITE names the browser build's folder");
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "td-deploy-"));
  const r = spawnSync("cmake", ["--install", BUILD, "--prefix", dir], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  site = await startServer(dir, { headers: { "Content-Security-Policy": CSP } });
  browser = await chromium.launch(LAUNCH);
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

function files(root, rel = "") {
  return fs.readdirSync(path.join(root, rel), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(root, path.join(rel, e.name)) : [path.join(rel, e.name)]);
}

test("the installed folder holds the page, its scripts, the wasm, the packages, the manifest, the service worker and the icons, and nothing of the build", () => {
  const got = files(dir).sort();
  assert.deepEqual(got.filter((f) => !SERVED.test(f)), [], "files a static host should not serve");
  for (const f of ["index.html", "loader.js", "page.js", "worklet.js", "td.js", "td.wasm", "sw.js",
                   "manifest.webmanifest", "packages/1x/shell.tdm", "packages/1x/game.tdm", "packages/2x/shell.tdm",
                   "packages/2x/game.tdm"])
    assert.ok(got.includes(f), `${f} is installed`);
  assert.ok(got.some((f) => f.startsWith("icons/")), "the icons are installed");
  // The very files of the build, and every file the service worker keeps is there.
  for (const f of got) assert.ok(fs.readFileSync(path.join(dir, f)).equals(fs.readFileSync(path.join(BUILD, f))), f);
  const sw = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
  for (const [, f] of sw.matchAll(/"((?:packages|icons)\/[^"]+\.\w+|[\w.]+\.(?:html|js|wasm|webmanifest))"/g))
    assert.ok(got.includes(f), `the service worker's ${f} is installed`);
});

// A fresh context on `url`; console errors and page errors of every frame, and every
// Content-Security-Policy violation, are kept.
async function open(url, options = {}) {
  const ctx = await browser.newContext({ viewport: DESKTOP, ...options });
  await ctx.addInitScript(() => {
    window.violations = [];
    document.addEventListener("securitypolicyviolation", (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const page = await ctx.newPage();
  const game = { ctx, page, lines: [], errors: [] };
  page.on("console", (m) => {
    if (m.type() === "error") game.errors.push(m.text());
    else if (m.type() === "debug") game.lines.push(m.text());
    else if (m.type() === "log") game.lines.push("trace " + m.text());
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await page.goto(url);
  return game;
}

async function loaded(frame, game) {
  await frame.waitForFunction(() => window.turkeyDinner && turkeyDinner.started && document.getElementById("loading").hidden);
  for (let i = 0; i < 600 && !game.lines.includes("trace Game Loaded!"); ++i) await frame.waitForTimeout(50);
  assert.ok(game.lines.includes("trace Game Loaded!"), "the game package loaded");
}

test("under a strict Content-Security-Policy the page loads, plays and sounds through its worklet, with no violation and no error", async () => {
  const game = await open(site.url);
  try {
    await loaded(game.page, game);
    await game.page.mouse.click(400, 300);  // a first press anywhere: sound may start
    await game.page.waitForFunction(() => turkeyDinner.audio.running);
    assert.equal(await game.page.evaluate(() => turkeyDinner.audio.kind), "worklet");
    await game.page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === "activated";
    });
    assert.deepEqual(await game.page.evaluate(() => window.violations), []);
    assert.deepEqual(game.errors, []);
    // And the policy is in force: an inline script is refused.
    const inline = await game.page.evaluate(() => {
      const s = document.createElement("script");
      s.textContent = "window.inlineRan = true";
      document.head.appendChild(s);
      return !!window.inlineRan;
    });
    assert.equal(inline, false, "an inline script ran: no policy");
  } finally {
    await game.ctx.close();
  }
});

test("in a portal's cross-origin iframe the page loads, takes taps, starts sound on the first tap and goes fullscreen, with no console error", async () => {
  const gameUrl = site.url;  // 127.0.0.1: the portal is on localhost, another origin
  const portal = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    res.end(`<!doctype html><title>Games portal</title><style>body{margin:0}</style>
      <iframe src="${gameUrl}" allow="autoplay; fullscreen" style="border:0;width:800px;height:530px"></iframe>`);
  });
  await new Promise((ok) => portal.listen(0, "127.0.0.1", ok));
  const game = await open(`http://localhost:${portal.address().port}/`, { hasTouch: true });
  try {
    const frame = await (await game.page.waitForSelector("iframe")).contentFrame();
    await loaded(frame, game);
    assert.equal(await frame.evaluate(() => turkeyDinner.audio.running), false, "no sound before a tap");
    // The preloader's play button, by touch, where the headless player finds it.
    const at = locate("wait 2s\n", ["PreloaderView.playBut"])["PreloaderView.playBut"];
    await game.page.waitForTimeout(2500);
    const stage = await frame.evaluate(() => turkeyDinner.stage());
    await game.page.touchscreen.tap(stage.x + at[0] * stage.w / 800, stage.y + at[1] * stage.h / 480);
    await frame.waitForFunction(() => turkeyDinner.audio.running);
    await frame.waitForFunction(() => document.fullscreenElement === document.documentElement);
    for (let i = 0; i < 100 && !game.lines.some((l) => l.startsWith("sound SoundtrackSound")); ++i) await game.page.waitForTimeout(50);
    assert.ok(game.lines.some((l) => l.startsWith("sound SoundtrackSound")), "the tap went through to the cover and its music");
    assert.deepEqual(await frame.evaluate(() => window.violations), []);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.ctx.close();
    await new Promise((ok) => portal.close(ok));
  }
});
