// The core of the browser test in the other engines a child's tablet or computer may have:
// Debian's firefox-esr (puppeteer-core over WebDriver BiDi) and WebKitGTK, the engine of every
// iPad (its WebDriver). In each: the page loads, the game package comes ("Game Loaded!"),
// clicks go through the preloader, the cover and into the shop with the headless player's
// lines, the cover is drawn as the headless renderer draws it, sound runs, and the second
// visit starts offline. Run under a display (WebGL 2) with a sound server: engines/run.sh.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_ENGINES=firefox,webkit node --test tests/web/engines.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import * as h from "./harness.mjs";
import { headless, locate, play, compare, OUT, FRAME_MS, DESKTOP } from "./harness.mjs";
import { launchFirefox } from "./engines/firefox.mjs";
import { launchWebKit } from "./engines/webkit.mjs";

const ENGINES = { firefox: launchFirefox, webkit: launchWebKit };
const chosen = (process.env.TD_ENGINES || "firefox,webkit").split(",").filter(Boolean);

before(h.setUp);
after(h.tearDown);

// Polls `fn` in the page until it answers true.
async function waitFor(page, fn, arg, what, ms = 30000) {
  for (const end = Date.now() + ms; Date.now() < end;) {
    if (await page.evaluate(fn, arg).catch(() => false)) return;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}

// The console's lines as the browser test keeps them: the player's lines, and errors apart.
function keep(game) {
  return ({ type, text }) => {
    if (type === "log") game.lines.push("trace " + text);
    else if (type === "debug") game.lines.push(text);
    else if (type === "error") game.errors.push(text);
  };
}

// Lines that come through a pipe may lag the page: wait until the count stands still.
async function settle(game) {
  for (let n = -1; n !== game.lines.length;) {
    n = game.lines.length;
    await game.page.evaluate(() => 0);
    await new Promise((ok) => setTimeout(ok, 250));
  }
}

// A part of a PNG, cut in chromium.
async function crop(png, { x, y, width, height }) {
  const page = await h.browser.newPage();
  const b64 = await page.evaluate(async ([src, x, y, w, hh]) => {
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + src)).blob());
    const c = new OffscreenCanvas(w, hh);
    c.getContext("2d").drawImage(img, -x, -y);
    const bytes = new Uint8Array(await (await c.convertToBlob({ type: "image/png" })).arrayBuffer());
    let s = "";
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s);
  }, [png.toString("base64"), x, y, width, height]);
  await page.close();
  return Buffer.from(b64, "base64");
}

// The page with the test's clock, to the game package: as the browser test's started().
async function load(game) {
  await game.page.goto(h.server.url + "?clock=test");
  await waitFor(game.page, () => !!(window.turkeyDinner && turkeyDinner.started && turkeyDinner.shellIn),
                undefined, "the shell package");
  await game.page.evaluate((t) => turkeyDinner.advance(t), FRAME_MS);
  for (let i = 0; i < 600 && !game.lines.includes("trace Game Loaded!"); ++i) {
    await game.page.evaluate(() => 0);  // the console's lines come with each call in some engines
    await new Promise((ok) => setTimeout(ok, 50));
  }
  assert.ok(game.lines.includes("trace Game Loaded!"), "the game package loaded");
}

const TO_PRELOADER = "wait 2s\n";
const TO_COVER = TO_PRELOADER + "click PreloaderView.playBut\nwait 1s\n";

for (const name of chosen) {
  test(`${name}: the page loads, plays the player's lines to the shop, draws the cover, sounds, and starts offline`, async () => {
    assert.ok(ENGINES[name], `no engine called ${name}`);
    const at = { ...locate(TO_PRELOADER, ["PreloaderView.playBut"]), ...locate(TO_COVER, ["CoverView.playButton"]) };
    const game = { lines: [], errors: [], t: 0 };
    const engine = await ENGINES[name]({ viewport: DESKTOP, onConsole: keep(game) });
    game.page = engine.page;
    const { page } = game;
    try {
      await load(game);
      const kind = await page.evaluate(() => turkeyDinner.renderer.kind);
      assert.equal(kind, "webgl2", `${name} ${engine.version} draws with WebGL 2 under a display`);

      // The preloader's play button, then the cover's: the headless player's lines.
      const toCover = await play(game, [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000]]);
      await settle(game);
      const shot = await crop(await page.screenshot(), { x: 0, y: 50, width: 800, height: 480 });
      fs.writeFileSync(`${OUT}/${name}_cover.png`, shot);
      const expectedShot = `${OUT}/${name}_cover_headless.png`;
      assert.deepEqual(game.lines, headless(toCover + `screenshot ${expectedShot}\n`));
      const diff = await compare(shot, fs.readFileSync(expectedShot));
      assert.ok(diff.off < 0.001 && diff.mean < 0.5, `${name}'s cover differs from the headless picture: ${JSON.stringify(diff)}`);

      // Sound started with the first press, and the mixer's samples reach the output.
      await waitFor(page, () => turkeyDinner.audio.running, undefined, "sound to run");
      const handed = await page.evaluate(() => turkeyDinner.audio.handed || 0);
      const toShop = toCover + await play(game, [["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000]]);
      await settle(game);
      assert.ok(await page.evaluate((n) => turkeyDinner.audio.handed > n, handed), "the mixer's sound was handed to the output");
      assert.deepEqual(game.lines, headless(toShop));
      assert.ok(game.lines.some((l) => l.startsWith("sound SoundtrackSound")), "the cover came with its music");
      assert.ok(await page.evaluate(() => !!document.querySelector("canvas#game")), "still on the game");
      assert.deepEqual(game.errors, []);

      // The offline copy, then a visit with no network at all.
      await waitFor(page, async () => {
        const r = await navigator.serviceWorker.ready;
        return r.active && r.active.state === "activated" && (await caches.keys()).length === 1;
      }, undefined, "the offline copy", 60000);
      h.server.state.offline = true;
      await page.reload();
      await waitFor(page, () => !!(window.turkeyDinner && turkeyDinner.started && turkeyDinner.shellIn &&
                                   Number(document.documentElement.dataset.frames) > 0), undefined, "the offline start");
      assert.deepEqual(game.errors, []);
    } finally {
      h.server.state.offline = false;
      await engine.close();
    }
  });
}

test("firefox with no sound server: presses never pile up unsettled resumes, and the game plays on silent", async (t) => {
  if (!chosen.includes("firefox")) return t.skip("firefox not chosen");
  const at = locate(TO_PRELOADER, ["PreloaderView.playBut"]);
  const game = { lines: [], errors: [], t: 0 };
  const engine = await launchFirefox({ viewport: DESKTOP, onConsole: keep(game), env: { PULSE_SERVER: "unix:/nonexistent" } });
  game.page = engine.page;
  const { page } = game;
  try {
    await load(game);
    await page.evaluate(() => {
      const resume = AudioContext.prototype.resume;
      window.resumes = 0;
      AudioContext.prototype.resume = function () { ++window.resumes; return resume.call(this); };
    });
    const steps = [["wait", 1000]];
    for (let i = 0; i < 5; ++i) steps.push(["move", 40 + 30 * i, 280], ["down"], ["up"], ["wait", 200]);  // the wall: nothing there
    steps.push(["wait", 1000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000]);
    const script = await play(game, steps);
    await settle(game);
    const [resumes, state] = await page.evaluate(() => [window.resumes, turkeyDinner.audio.ctx && turkeyDinner.audio.ctx.state]);
    assert.notEqual(state, "running", "this Firefox found a sound device after all");
    assert.ok(resumes <= 1, `${resumes} resume calls for 6 presses`);
    assert.deepEqual(game.lines, headless(script));
    assert.deepEqual(game.errors, []);
  } finally {
    await engine.close();
  }
});
