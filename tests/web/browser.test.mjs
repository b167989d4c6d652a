// The page in headless chromium against a local server: it plays what the headless player
// plays for the same input (the page's clock is moved by the test), draws what the headless
// renderer draws, takes mouse and touch, starts sound on the first tap, opens links in one
// new tab, says so when a package is missing, and starts again offline.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/browser.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import * as h from "./harness.mjs";
import { headless, locate, openGame, started, play, compare, OUT, SITE, DESKTOP, PHONE, LAUNCH } from "./harness.mjs";

before(h.setUp);
after(h.tearDown);

const COVER_STEPS = (at) => [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000]];
const TO_PRELOADER = "wait 2s\n";

test("the cover at device pixel ratios 1, 2 and 3, and with each fallback renderer, plays the player's lines and draws the renderer's picture", async () => {
  const at = locate(TO_PRELOADER, ["PreloaderView.playBut"]);
  // WebGL 2 at each density; the fallbacks (WebGL 1, a 2D canvas) at 1x and 2x.
  const cases = [[1, "webgl2"], [2, "webgl2"], [3, "webgl2"], [1, "webgl"], [2, "canvas"]];
  for (const [dpr, renderer] of cases) {
    const game = await openGame({ dpr, query: `clock=test&renderer=${renderer}` });
    await started(game);
    assert.equal(await game.page.evaluate(() => turkeyDinner.renderer.kind), renderer);
    const script = await play(game, COVER_STEPS(at), { dpr });
    const expected = headless(script + `screenshot ${OUT}/cover_headless_${dpr}x.png\n`, dpr);
    assert.deepEqual(game.lines, expected);
    const shot = await game.page.screenshot({ clip: { x: 0, y: 50, width: 800, height: 480 } });
    fs.writeFileSync(`${OUT}/cover_page_${renderer}_${dpr}x.png`, shot);
    const diff = await compare(shot, fs.readFileSync(`${OUT}/cover_headless_${dpr}x.png`));
    assert.ok(diff.off < 0.001 && diff.mean < 0.5, `${renderer} at ${dpr}x differs from the headless picture: ` +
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
                            { dpr: 2 });
  assert.deepEqual(game.lines, headless(script));
  assert.ok(game.lines.some((l) => l.startsWith("sound SoundtrackSound")), "the cover came with its music");
  await game.page.waitForFunction(() => turkeyDinner.audio.running);
  // The mixer's samples reach the output as the clock moves.
  const handed = await game.page.evaluate(() => turkeyDinner.audio.handed || 0);
  await play(game, [["wait", 500]], { dpr: 2 });
  assert.ok(await game.page.evaluate((n) => turkeyDinner.audio.handed > n, handed),
            "the mixer's sound was handed to the output");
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
  const host = new URL(h.server.url).host;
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

test("a browser that throws where a tab is asked for (a sandboxed frame's) fails the link, and the game goes on", async () => {
  const at = { ...shopPlaces(), ...locate(TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\n", ["LogoView"]) };
  const game = await openGame({ init: () => {
    window.open = () => { throw new DOMException("the frame's sandbox forbids it", "SecurityError"); };
  } });
  await started(game);
  const script = await play(game, [...COVER_STEPS(at), ["move", ...at["LogoView"]], ["down"], ["up"], ["frames", 1],
                                   ["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000]]);
  // The address's `from` is where the page is served; the player's is its folder.
  const here = (lines) => lines.map((l) => l.replace(/from=[^&]*/, "from=here"));
  assert.deepEqual(here(game.lines), here(headless(script, 1, ["--fail-open"])), "as the player where opening fails");
  assert.ok(game.lines.some((l) => l.startsWith("open-failed ")));
  assert.ok(game.warnings.some((w) => /^turkey-dinner: cannot open \S+: the frame's sandbox forbids it$/.test(w)),
            game.warnings.join("\n"));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a missing game package shows the error message", async () => {
  // The page fetches the package of its screen's density.
  const missing = ["packages/1x/game.tdm", "packages/2x/game.tdm"];
  for (const m of missing) h.server.state.missing.add(m);
  try {
    const game = await openGame({ query: "" });
    await game.page.waitForSelector("#error:not([hidden])", { timeout: 10000 });
    const text = await game.page.textContent("#error");
    assert.match(text, /could not be loaded/);
    // The reason is for the console, not for the child.
    assert.doesNotMatch(text, /404|tdm/);
    assert.ok(game.warnings.some((w) => /game\.tdm: 404/.test(w)), game.warnings.join("\n"));
    // Only the failed download itself is on the console as an error.
    assert.ok(game.errors.every((e) => /404/.test(e)), game.errors.join("\n"));
    await game.ctx.close();
  } finally {
    for (const m of missing) h.server.state.missing.delete(m);
  }
});

test("the second visit starts offline from the service worker, and a new build replaces it", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "td-profile-"));
  const ctx = await chromium.launchPersistentContext(dir, { ...LAUNCH, viewport: DESKTOP });
  try {
    const page = ctx.pages()[0] || await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(h.server.url);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === "activated" && (await caches.keys()).length === 1;
    });
    const cached = await page.evaluate(async () => (await caches.keys())[0]);
    h.server.state.offline = true;
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames) > 0 && turkeyDinner.started);
    await page.waitForFunction(() => document.getElementById("loading").hidden);
    assert.deepEqual(errors, []);
    // A new build: its service worker (another version) takes over and the old copy goes.
    await ctx.setOffline(false);
    h.server.state.offline = false;
    const sw = fs.readFileSync(path.join(SITE, "sw.js"), "utf8").replace(/turkey-dinner-[0-9a-f]{16}/, "turkey-dinner-next");
    h.server.state.override = { "sw.js": sw };
    await page.reload();
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === "turkey-dinner-next";
    });
    assert.notEqual(cached, "turkey-dinner-next");
  } finally {
    h.server.state.override = {};
    h.server.state.offline = false;
    await ctx.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

const TO_SHOP = TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\nclick CoverView.playButton\nwait 1s\n";
const SHOP_STEPS = (at) => [...COVER_STEPS(at), ["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000]];
const shopPlaces = (...more) => ({
  ...locate(TO_PRELOADER, ["PreloaderView.playBut"]),
  ...locate(TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]),
  ...(more.length ? locate(TO_SHOP, more) : {}),
});

test("the game's time starts when its shell arrives, not at the page's next animation frame", async () => {
  // The page's own animation frames never come, so the test's clock alone runs the game: the
  // first move of it must still be the game's first frame after its start, as it is for the
  // headless player.
  const at = shopPlaces();
  const game = await openGame({ init: () => { window.requestAnimationFrame = () => 0; } });
  await started(game, { polling: 10 });
  const script = await play(game, COVER_STEPS(at));
  assert.deepEqual(game.lines, headless(script));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

// Phones: a lost GPU context, sound the system stopped, touches it took, hiding, upright.

// Loses the WebGL context and gets it back, then draws at the same time.
async function loseContext(page) {
  await page.evaluate(() => new Promise((ok) => {
    const c = turkeyDinner.canvas, ext = turkeyDinner.renderer.gl.getExtension("WEBGL_lose_context");
    c.addEventListener("webglcontextlost", () => setTimeout(() => ext.restoreContext(), 30), { once: true });
    c.addEventListener("webglcontextrestored", () => setTimeout(ok, 0), { once: true });
    ext.loseContext();
  }));
  await page.evaluate(() => turkeyDinner.step());
}

test("a lost drawing context comes back with every picture, on the cover and with a grocery carried", async () => {
  const turkey = "ScreenShoppingTovina.turkey", cart = "ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
  const at = shopPlaces(turkey, cart);
  const game = await openGame();
  await started(game);
  const stage = { clip: { x: 0, y: 50, width: 800, height: 480 } };
  let script = await play(game, COVER_STEPS(at));
  const check = async (name) => {
    const before = await game.page.screenshot(stage);
    for (let i = 0; i < 2; ++i) await loseContext(game.page);  // twice in a row
    const after = await game.page.screenshot(stage);
    fs.writeFileSync(`${OUT}/context_${name}.png`, after);
    const diff = await compare(before, after);
    assert.ok(diff.off === 0 && diff.mean < 0.5, `${name} after the lost context: ${JSON.stringify(diff)}`);
  };
  await check("cover");
  script += await play(game, [["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000],
                              ["move", ...at[turkey]], ["down"], ["move", 300, 300], ["frames", 2]]);
  await check("shop_carrying");
  // The game went on as if nothing happened: the carried turkey lands in the cart.
  script += await play(game, [["move", ...at[cart]], ["frames", 1], ["up"], ["wait", 500]]);
  assert.deepEqual(game.lines, headless(script));
  assert.ok(game.lines.includes("trace turkey"));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a touch the system takes is the pointer leaving, never a release: the grocery stays carried", async () => {
  const turkey = "ScreenShoppingTovina.turkey";
  const at = shopPlaces(turkey);
  const game = await openGame({ viewport: DESKTOP, touch: true });
  await started(game);
  const script = await play(game, [...SHOP_STEPS(at), ["cancel", at[turkey], [300, 300]], ["wait", 500]]);
  const expected = headless(script + `show ${turkey}\n`);
  assert.deepEqual(game.lines, expected.slice(0, -1));
  assert.ok(!game.lines.includes("trace turkey"), "no release was reported");
  const [, x] = expected.at(-1).match(/ x=(-?[\d.]+)/);
  const [, shelfX] = headless(TO_SHOP + `show ${turkey}\n`).at(-1).match(/ x=(-?[\d.]+)/);
  assert.notEqual(x, shelfX, "the turkey is still in hand, away from its shelf");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("while the page is hidden the game's time stands still: no bubble closes and no interstitial comes unseen", async () => {
  const at = shopPlaces();
  const game = await openGame();
  await started(game);
  // The shop's first bubble is up for 5 s; the page is hidden for 30 s in the middle of it.
  let script = await play(game, [...SHOP_STEPS(at), ["wait", 2000], ["hide"], ["unseen", 30000]]);
  assert.equal(await game.page.evaluate(() => turkeyDinner.audio.hidden), true, "the sound waits too");
  const hiddenLines = game.lines.length;
  script += await play(game, [["show"], ["frames", 1]]);
  assert.equal(game.lines.length, hiddenLines, "one frame on return, not a burst of them");
  // Across the 120 s interstitial: hidden just before it for 10 s; it comes 1 s after return.
  script += await play(game, [["wait", 115000], ["hide"], ["unseen", 10000], ["show"], ["wait", 3000]]);
  assert.deepEqual(game.lines, headless(script));
  assert.ok(game.lines.some((l) => l.startsWith("ad interstitial")));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("sound runs again after the page comes back in sight, and on the next press after the system stopped it or froze its clock", async () => {
  const at = shopPlaces();
  const game = await openGame({ viewport: PHONE, dpr: 3, touch: true });
  await started(game);
  await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 500]], { dpr: 3 });
  const page = game.page;
  await page.waitForFunction(() => turkeyDinner.audio.running);
  // A press away from the game (on the banner strip) is enough: every press resumes sound.
  const strip = async () => { await page.touchscreen.tap(422, 5); };
  // Hidden and back: the output waits meanwhile and plays again on return, with no press.
  const audioState = () => page.evaluate(() => [turkeyDinner.audio.running, turkeyDinner.audio.ctx.state]);
  await play(game, [["hide"]], { dpr: 3 });
  await page.waitForFunction(() => turkeyDinner.audio.ctx.state === "suspended", undefined, { timeout: 5000 })
    .catch(async () => assert.fail(`hidden, the output should wait: ${await audioState()}`));
  await play(game, [["show"]], { dpr: 3 });
  await page.waitForFunction(() => turkeyDinner.audio.running && turkeyDinner.audio.ctx.state === "running",
                             undefined, { timeout: 5000 })
    .catch(async () => assert.fail(`back in sight, the sound should run again: ${await audioState()}`));
  const back = await page.evaluate(() => turkeyDinner.audio.handed || 0);
  await play(game, [["wait", 300]], { dpr: 3 });
  assert.ok(await page.evaluate((n) => turkeyDinner.audio.handed > n, back), "the mixer's sound flows again");
  await page.evaluate(() => turkeyDinner.audio.ctx.suspend());
  await page.waitForFunction(() => !turkeyDinner.audio.running);
  await strip();
  await page.waitForFunction(() => turkeyDinner.audio.running);
  // Running by its word, its clock stopped (as iOS leaves it after a call): replaced.
  await page.evaluate(() => {
    const ctx = turkeyDinner.audio.ctx, frozen = ctx.currentTime;
    window.oldAudio = ctx;
    Object.defineProperty(ctx, "currentTime", { get: () => frozen });
  });
  await page.waitForTimeout(800);
  await strip();
  await page.waitForFunction(() => turkeyDinner.audio.ctx !== window.oldAudio && turkeyDinner.audio.running);
  // The mixer went on: the soundtrack keeps flowing into the new context.
  const handed = await page.evaluate(() => turkeyDinner.audio.handed || 0);
  await play(game, [["wait", 300]], { dpr: 3 });
  assert.ok(await page.evaluate((n) => turkeyDinner.audio.handed > n, handed));
  assert.equal(game.lines.filter((l) => l.startsWith("sound SoundtrackSound")).length, 1, "the music was not restarted");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a phone held upright shows the turn-the-phone picture and keeps the game as it was", async () => {
  const at = shopPlaces();
  const game = await openGame({ viewport: { width: PHONE.height, height: PHONE.width }, dpr: 3, touch: true });
  await game.page.waitForFunction(() => window.turkeyDinner && turkeyDinner.started);
  assert.equal(await game.page.isVisible("#turn"), true);
  fs.writeFileSync(`${OUT}/phone_upright_3x.png`, await game.page.screenshot());
  await game.page.evaluate(() => turkeyDinner.advance(5000));
  await game.page.waitForTimeout(300);
  // The shell was made (its ads asked for), but not one frame ran.
  assert.deepEqual(game.lines, ["ad init hs-kids-2718281828/4001", "ad banner adaptive center top"]);
  await game.page.setViewportSize(PHONE);
  await game.page.waitForFunction(() => document.getElementById("turn").hidden);
  game.pageShift = 5000;
  await started(game);
  const script = await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 1000]],
                            { dpr: 3 });
  assert.deepEqual(game.lines, headless(script));
  fs.writeFileSync(`${OUT}/phone_cover_3x.png`, await game.page.screenshot());
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a notch or rounded corners never cover the game: it is laid out inside the safe area", async () => {
  const at = shopPlaces();
  const insets = { top: 0, left: 48, right: 48, bottom: 20 };
  const game = await openGame({ viewport: PHONE, dpr: 3, touch: true });
  const cdp = await game.page.context().newCDPSession(game.page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
  await game.page.waitForFunction((left) => turkeyDinner.canvas.getBoundingClientRect().left === left, insets.left);
  await started(game);
  const box = await game.page.evaluate(() => {
    const r = turkeyDinner.canvas.getBoundingClientRect(), s = turkeyDinner.stage(), k = devicePixelRatio;
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, stageLeft: r.left + s.x / k,
             stageRight: r.left + (s.x + s.w) / k, stageBottom: r.top + (s.y + s.h) / k };
  });
  assert.equal(box.left, insets.left);
  assert.equal(box.right, PHONE.width - insets.right);
  assert.equal(box.bottom, PHONE.height - insets.bottom);
  assert.ok(box.stageLeft >= insets.left && box.stageRight <= PHONE.width - insets.right &&
            box.stageBottom <= PHONE.height - insets.bottom, JSON.stringify(box));
  // Touches still land where they are meant to.
  const script = await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 1000]],
                            { dpr: 3, offset: [box.left, box.top] });
  assert.deepEqual(game.lines, headless(script));
  fs.writeFileSync(`${OUT}/phone_safe_area_3x.png`, await game.page.screenshot());
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("the Menu key ends the game on a goodbye screen; Escape and the back gesture are the ignored Back key", async () => {
  const at = shopPlaces();
  const game = await openGame();
  await started(game);
  let script = await play(game, COVER_STEPS(at));
  await game.page.keyboard.press("Escape");
  await game.page.goBack();  // the browser's back gesture stays on the game
  await game.page.waitForTimeout(200);
  assert.equal(new URL(game.page.url()).pathname, "/");
  script += "key back\nkey back\n" + await play(game, [["wait", 500]]);
  assert.deepEqual(game.lines, headless(script));
  await game.page.keyboard.press("ContextMenu");
  await game.page.waitForSelector("#thanks:not([hidden])");
  assert.equal(game.lines.at(-1), "quit");
  assert.deepEqual(game.lines, headless(script + "key menu\n"));
  // Play again: the game starts over.
  game.lines.length = 0;
  await Promise.all([game.page.waitForNavigation(), game.page.click("#again")]);
  await started(game);
  assert.ok(game.lines.includes("trace Game Loaded!"));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("without WebAssembly the page says so; where sound is refused the game plays silent, without an error; without AudioWorklet the fallback plays", async () => {
  const bare = await openGame({ query: "", init: () => { delete window.WebAssembly; } });
  await bare.page.waitForSelector("#nowasm:not([hidden])");
  assert.match(await bare.page.textContent("#nowasm"), /no WebAssembly/);
  await bare.ctx.close();

  const at = shopPlaces();
  const game = await openGame({ init: () => { delete window.AudioContext; delete window.webkitAudioContext; } });
  await started(game);
  const script = await play(game, COVER_STEPS(at));
  assert.deepEqual(game.lines, headless(script));
  assert.equal(await game.page.evaluate(() => turkeyDinner.audio.running), false);
  assert.deepEqual(game.errors, []);
  await game.ctx.close();

  // Without AudioWorklet the script-processor fallback plays the mixer's sound.
  const old = await openGame({ viewport: PHONE, dpr: 2, touch: true, init: () => { delete window.AudioWorkletNode; } });
  await started(old);
  await play(old, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]]], { dpr: 2 });
  await old.page.waitForFunction(() => turkeyDinner.audio.running);
  await play(old, [["wait", 300]], { dpr: 2 });
  assert.ok(await old.page.evaluate(() => turkeyDinner.audio.handed > 0));
  assert.deepEqual(old.errors, []);
  await old.ctx.close();
});

test("the interstitial is the house ad over the page: a tap on it opens nothing, its close button works once ready", async () => {
  const at = shopPlaces();
  const game = await openGame({ viewport: PHONE, dpr: 2, touch: true });
  await started(game);
  await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 121600]], { dpr: 2 });
  const adPixel = (x, y) => game.page.evaluate(([x, y]) => {
    const c = document.getElementById("ads");
    return Array.from(c.getContext("2d").getImageData(x ?? c.width / 2, y ?? c.height - 4, 1, 1).data);
  }, [x, y]);
  const sky = await adPixel();
  assert.ok(sky[3] === 255 && sky[2] > sky[0], `the ad covers the page: ${sky}`);
  // The close button, where the shared ad layer puts it, in CSS pixels.
  const close = await game.page.evaluate(() => {
    const c = document.getElementById("ads"), size = Math.max(44, Math.floor(Math.min(c.width, c.height) / 8));
    const margin = Math.max(8, Math.floor(size / 4)), k = devicePixelRatio;
    return [(c.width - margin - size / 2) / k, (margin + size / 2) / k];
  });
  const pages = [];
  game.ctx.on("page", (p) => pages.push(p));
  await game.page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);  // on the ad: nothing
  await game.page.touchscreen.tap(...close);                            // not ready yet: nothing
  await game.page.waitForTimeout(200);
  assert.deepEqual(await adPixel(), sky);
  await play(game, [["wait", 3500]], { dpr: 2 });
  fs.writeFileSync(`${OUT}/interstitial_ready_2x.png`, await game.page.screenshot());
  // Its cross is drawn once it works, however still the rest of the ad is.
  const middle = await adPixel(Math.round(close[0] * 2), Math.round(close[1] * 2));
  assert.ok(middle[0] < 120 && middle[1] < 90, `the close button shows its cross: ${middle}`);
  await game.page.touchscreen.tap(...close);
  await play(game, [["frames", 1]], { dpr: 2 });
  assert.equal((await adPixel())[3], 0, "the ad is gone");
  assert.equal(pages.length, 0, "the ad opened nothing");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});
