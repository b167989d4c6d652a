// The page in headless chromium against a local server: it plays what the headless player
// plays for the same input (the page's clock is moved by the test), draws what the headless
// renderer draws, takes mouse and touch, starts sound on the first tap, opens links in one
// new tab, says so when a package is missing, and starts again offline.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/browser.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

const SITE = process.env.TD_SITE, PLAYER = process.env.TD_PLAYER;
const OUT = process.env.TD_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "td-browser-"));
const FRAME_MS = 1000 / 60;
const DESKTOP = { width: 800, height: 530 };  // the stage at 1:1 under its 50-unit banner strip
const PHONE = { width: 844, height: 390 };

// Debian's chromium, quiet and on its own; its sandbox needs a user other than root (as root
// playwright passes --no-sandbox itself). Each context starts with a fresh profile.
const LAUNCH = {
  executablePath: process.env.TD_CHROMIUM || "/usr/bin/chromium", headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--autoplay-policy=user-gesture-required"],
};

let server, browser;

before(async () => {
  assert.ok(SITE && PLAYER, "TD_SITE and TD_PLAYER name the page's folder and the native player");
  fs.mkdirSync(OUT, { recursive: true });
  server = await startServer(SITE);
  browser = await chromium.launch(LAUNCH);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The native headless player's output lines for a script.
function headless(script, scale = 1) {
  const r = spawnSync(PLAYER, ["--headless", "--scale", String(scale)], { input: script, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.split("\n").filter((l) => l);
}

// Stage points of objects at the end of `script`: the game's cursor follows the pointer on
// the next frame, so it reports where the player's `moveto` put it.
function locate(script, paths) {
  const lines = headless(script + paths.map((p) => `moveto ${p}\nframes 1\nshow CursorView\n`).join(""));
  const states = lines.filter((l) => l.startsWith("state CursorView"));
  assert.equal(states.length, paths.length);
  return Object.fromEntries(paths.map((p, i) => {
    const [, x, y] = states[i].match(/ x=(-?[\d.]+) y=(-?[\d.]+)/);
    return [p, [Math.round(Number(x)), Math.round(Number(y))]];
  }));
}

// A page of the game in a fresh context; every console line is kept, the player's lines as
// the headless player writes them.
async function openGame({ viewport = DESKTOP, dpr = 1, touch = false, query = "clock=test", contextOptions = {} } = {}) {
  const ctx = await browser.newContext({ viewport, deviceScaleFactor: dpr, isMobile: touch, hasTouch: touch,
                                         ...contextOptions });
  // Nothing leaves the machine: outside addresses get a small page of their own.
  await ctx.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: "text/html", body: "<title>outside</title>" }));
  const page = await ctx.newPage();
  const game = { ctx, page, lines: [], errors: [], t: 0 };
  page.on("console", (m) => {
    if (m.type() === "log") game.lines.push("trace " + m.text());
    else if (m.type() === "debug") game.lines.push(m.text());
    else if (m.type() === "error") game.errors.push(m.text());
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await page.goto(server.url + (query ? "?" + query : ""));
  return game;
}

// Waits for the shell package, then moves the clock one frame, when the shell asks for the
// game package, and waits for that: the headless player reads it inside that frame.
async function started(game) {
  await game.page.waitForFunction(() => window.turkeyDinner && turkeyDinner.started &&
                                        document.getElementById("loading").hidden);
  await game.page.evaluate((t) => turkeyDinner.advance(t), FRAME_MS);
  for (let i = 0; i < 100 && !game.lines.includes("trace Game Loaded!"); ++i) await game.page.waitForTimeout(50);
  assert.ok(game.lines.includes("trace Game Loaded!"), "the game package loaded");
}

// Runs input on the page and writes the same as a script for the headless player. Steps:
// ["wait", ms], ["frames", n], ["move", x, y], ["down"], ["up"], ["tap", x, y] (a touch at a
// stage point), ["drag", [x, y], [x, y]] (as the player's drag: 10 moves, a frame each).
async function play(game, steps, { dpr = 1, touch = false } = {}) {
  const { page } = game;
  const lay = await page.evaluate(() => turkeyDinner.stage());
  const css = (x, y) => [(lay.x + x * lay.w / 800) / dpr, (lay.y + y * lay.h / 480) / dpr];
  const advance = (ms) => page.evaluate((t) => turkeyDinner.advance(t), (game.t += ms));
  let script = "";
  for (const [kind, ...a] of steps) {
    if (kind === "wait") { await advance(a[0]); script += `wait ${a[0]}ms\n`; }
    else if (kind === "frames") { await advance(a[0] * FRAME_MS); script += `frames ${a[0]}\n`; }
    else if (kind === "move") { await page.mouse.move(...css(...a)); script += `move ${a[0]} ${a[1]}\n`; }
    else if (kind === "down") { await page.mouse.down(); script += "down\n"; }
    else if (kind === "up") { await page.mouse.up(); script += "up\n"; }
    else if (kind === "tap") { await page.touchscreen.tap(...css(...a)); script += `move ${a[0]} ${a[1]}\ndown\nup\n`; }
    else if (kind === "drag") {
      const [from, to] = a;
      await page.mouse.move(...css(...from));
      await page.mouse.down();
      script += `move ${from[0]} ${from[1]}\ndown\n`;
      for (let i = 1; i <= 10; ++i) {
        const p = [from[0] + (to[0] - from[0]) * i / 10, from[1] + (to[1] - from[1]) * i / 10];
        await page.mouse.move(...css(...p));
        await advance(FRAME_MS);
        script += `move ${p[0]} ${p[1]}\nframes 1\n`;
      }
      await page.mouse.up();
      script += "up\n";
    } else throw new Error("unknown step " + kind);
  }
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 50)));  // the last console lines
  return script;
}

// Compares two PNGs in a blank page: the share of pixels off by more than `tolerance` in
// some channel, and the mean difference.
async function compare(pngA, pngB) {
  const page = await browser.newPage();
  const result = await page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    };
    const x = await pixels(a), y = await pixels(b);
    if (x.w !== y.w || x.h !== y.h) return { size: `${x.w}x${x.h} against ${y.w}x${y.h}` };
    let off = 0, sum = 0;
    for (let i = 0; i < x.d.length; i += 4) {
      let m = 0;
      for (let k = 0; k < 3; ++k) { const v = Math.abs(x.d[i + k] - y.d[i + k]); m = Math.max(m, v); sum += v; }
      if (m > 40) ++off;
    }
    return { off: off / (x.w * x.h), mean: sum / (x.w * x.h * 3) };
  }, [pngA.toString("base64"), pngB.toString("base64")]);
  await page.close();
  return result;
}

const COVER_STEPS = (at) => [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000]];
const TO_PRELOADER = "wait 2s\n";

test("the cover at device pixel ratios 1 and 2 plays the player's lines and draws the renderer's picture", async () => {
  const at = locate(TO_PRELOADER, ["PreloaderView.playBut"]);
  for (const dpr of [1, 2]) {
    const game = await openGame({ dpr });
    await started(game);
    const script = await play(game, COVER_STEPS(at), { dpr });
    const expected = headless(script + `screenshot ${OUT}/cover_headless_${dpr}x.png\n`, dpr);
    assert.deepEqual(game.lines, expected);
    const shot = await game.page.screenshot({ clip: { x: 0, y: 50, width: 800, height: 480 } });
    fs.writeFileSync(`${OUT}/cover_page_${dpr}x.png`, shot);
    const diff = await compare(shot, fs.readFileSync(`${OUT}/cover_headless_${dpr}x.png`));
    assert.ok(diff.off < 0.01 && diff.mean < 2, `at ${dpr}x the page differs from the headless picture: ` +
              JSON.stringify(diff));
    assert.deepEqual(game.errors, []);
    await game.ctx.close();
  }
});

test("a play-through of the shop by mouse gives the player's lines, to the kitchen", async () => {
  const toShop = TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\nclick CoverView.playButton\nwait 1s\n";
  const groceries = ["turkey", "potatoes_basket", "carrots_basket", "lettuce", "oranges", "butter", "bread", "juice"];
  const cart = "ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
  const at = { ...locate(TO_PRELOADER, ["PreloaderView.playBut"]),
               ...locate(TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]),
               ...locate(toShop, [cart, ...groceries.map((g) => "ScreenShoppingTovina." + g)]) };
  const steps = [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000],
                 ["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000]];
  for (const g of groceries) steps.push(["drag", at["ScreenShoppingTovina." + g], at[cart]], ["wait", 500]);
  steps.push(["wait", 6000]);
  const game = await openGame();
  await started(game);
  const script = await play(game, steps);
  const expected = headless(script);
  assert.deepEqual(game.lines, expected);
  for (const g of ["turkey", "juice"]) assert.ok(game.lines.some((l) => l.includes(g)), `${g} was carried in`);
  // Then the arrow to the kitchen, found where the play left the shop.
  const arrow = locate(script, ["ScreenShoppingTovina.arrow"])["ScreenShoppingTovina.arrow"];
  const more = await play(game, [["frames", 1], ["move", ...arrow], ["down"], ["up"], ["wait", 1000]]);
  assert.deepEqual(game.lines, headless(script + "frames 1\n" + more.replace(/^frames 1\n/, "")));
  const shot = await game.page.screenshot();
  fs.writeFileSync(`${OUT}/kitchen_page.png`, shot);
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("on a phone the preloader and the cover answer touch, and sound starts with the first tap", async () => {
  const at = locate(TO_PRELOADER, ["PreloaderView.playBut"]);
  const game = await openGame({ viewport: PHONE, dpr: 2, touch: true });
  await started(game);
  assert.equal(await game.page.evaluate(() => turkeyDinner.audio.running), false, "no sound before a tap");
  const script = await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 1000]],
                            { dpr: 2, touch: true });
  assert.deepEqual(game.lines, headless(script));
  assert.ok(game.lines.includes("sound SoundtrackSound"));
  await game.page.waitForFunction(() => turkeyDinner.audio.running);
  // The mixer's samples reach the output as the clock moves.
  await play(game, [["wait", 500]], { dpr: 2, touch: true });
  assert.ok(await game.page.evaluate(() => turkeyDinner.audio.pending() > 0), "sound was handed to the output");
  fs.writeFileSync(`${OUT}/phone_cover_2x.png`, await game.page.screenshot());
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("the logo opens one new tab with the links' address, hosted here", async () => {
  const at = locate(TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\n", ["LogoView"]);
  const playAt = locate(TO_PRELOADER, ["PreloaderView.playBut"]);
  const game = await openGame();
  await started(game);
  await play(game, [["wait", 2000], ["move", ...playAt["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000],
                    ["move", ...at["LogoView"]], ["frames", 1]]);
  const pages = [];
  game.ctx.on("page", (p) => pages.push(p));
  await game.page.mouse.down();
  await game.page.mouse.up();
  const host = new URL(server.url).host;
  const expected = `https://games.branvel.com/more/?from=${host}&game=turkey-dinner`;
  for (let i = 0; i < 50 && !pages.length; ++i) await game.page.waitForTimeout(100);
  await game.page.waitForTimeout(300);
  assert.equal(pages.length, 1, "one new tab");
  assert.equal(pages[0].url(), expected);
  assert.equal(await pages[0].evaluate(() => window.opener), null, "the tab has no handle back to the game");
  assert.ok(game.lines.includes(`open ${expected} _blank`));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a missing game package shows the error message", async () => {
  server.state.missing.add("packages/game.tdm");
  try {
    const game = await openGame({ query: "" });
    await game.page.waitForSelector("#error:not([hidden])", { timeout: 10000 });
    const text = await game.page.textContent("#error");
    assert.match(text, /could not be loaded/);
    assert.match(text, /game\.tdm: 404/);
    // Only the failed download itself is on the console as an error.
    assert.ok(game.errors.every((e) => /404/.test(e)), game.errors.join("\n"));
    await game.ctx.close();
  } finally {
    server.state.missing.delete("packages/game.tdm");
  }
});

test("the second visit starts offline from the service worker, and a new build replaces it", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "td-profile-"));
  const ctx = await chromium.launchPersistentContext(dir, { ...LAUNCH, viewport: DESKTOP });
  try {
    const page = ctx.pages()[0] || await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(server.url);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === "activated" && (await caches.keys()).length === 1;
    });
    const cached = await page.evaluate(async () => (await caches.keys())[0]);
    server.state.offline = true;
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames) > 0 && turkeyDinner.started);
    await page.waitForFunction(() => document.getElementById("loading").hidden);
    assert.deepEqual(errors, []);
    // A new build: its service worker (another version) takes over and the old copy goes.
    await ctx.setOffline(false);
    server.state.offline = false;
    const sw = fs.readFileSync(path.join(SITE, "sw.js"), "utf8").replace(/const VERSION = "[^"]*"/, 'const VERSION = "next"');
    server.state.override = { "sw.js": sw };
    await page.reload();
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === "turkey-dinner-next";
    });
    assert.notEqual(cached, "turkey-dinner-next");
  } finally {
    server.state.override = {};
    server.state.offline = false;
    await ctx.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
