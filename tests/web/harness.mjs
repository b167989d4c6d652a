// What the browser test and the measurements share: the server and chromium, the native
// headless player, and a page of the game driven with the same input as a player script.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

export const SITE = process.env.TD_SITE, PLAYER = process.env.TD_PLAYER;
export const OUT = process.env.TD_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "td-browser-"));
export const FRAME_MS = 1000 / 60;
export const DESKTOP = { width: 800, height: 530 };  // the stage at 1:1 under its 50-unit banner strip
export const PHONE = { width: 844, height: 390 };

// Debian's chromium, quiet and on its own; its sandbox needs a user other than root (as root
// playwright passes --no-sandbox itself). Each context starts with a fresh profile.
export const LAUNCH = {
  executablePath: process.env.TD_CHROMIUM || "/usr/bin/chromium", headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--autoplay-policy=user-gesture-required"],
};

export let server, browser;

export async function setUp() {
  assert.ok(SITE && PLAYER, "TD_SITE and TD_PLAYER name the page's folder and the native player");
  fs.mkdirSync(OUT, { recursive: true });
  server = await startServer(SITE, { hook: new URL("./engines/console-hook.js", import.meta.url).pathname });
  browser = await chromium.launch(LAUNCH);
}

export async function tearDown() {
  await browser?.close();
  await server?.close();
}

// The native headless player's output lines for a script.
export function headless(script, scale = 1, args = []) {
  const r = spawnSync(PLAYER, ["--headless", "--scale", String(scale), ...args], { input: script, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.split("\n").filter((l) => l);
}

// Stage points of objects at the end of `script`: the game's cursor follows the pointer on
// the next frame, so it reports where the player's `moveto` put it.
export function locate(script, paths) {
  const lines = headless(script + paths.map((p) => `moveto ${p}\nframes 1\nshow CursorView\n`).join(""));
  const states = lines.filter((l) => l.startsWith("state CursorView"));
  assert.equal(states.length, paths.length);
  return Object.fromEntries(paths.map((p, i) => {
    const [, x, y] = states[i].match(/ x=(-?[\d.]+) y=(-?[\d.]+)/);
    return [p, [Math.round(Number(x)), Math.round(Number(y))]];
  }));
}

// A page of the game in a fresh context; every console line is kept, the player's lines as
// the headless player writes them. `init` runs in the page before its own scripts.
export async function openGame({ viewport = DESKTOP, dpr = 1, touch = false, query = "clock=test", contextOptions = {},
                                 init = null, on = browser } = {}) {
  const ctx = await on.newContext({ viewport, deviceScaleFactor: dpr, isMobile: touch, hasTouch: touch,
                                         ...contextOptions });
  // Nothing leaves the machine: outside addresses get a small page of their own.
  await ctx.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: "text/html", body: "<title>outside</title>" }));
  if (init) await ctx.addInitScript(init);  // runs before the page's own scripts
  const page = await ctx.newPage();
  const game = { ctx, page, lines: [], errors: [], warnings: [], t: 0 };
  page.on("console", (m) => {
    if (m.type() === "log") game.lines.push("trace " + m.text());
    else if (m.type() === "debug") game.lines.push(m.text());
    else if (m.type() === "warning") game.warnings.push(m.text());
    else if (m.type() === "error") game.errors.push(m.text());
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await page.goto(server.url + (query ? "?" + query : ""));
  return game;
}

// Waits for the shell package, then moves the clock one frame, when the shell asks for the
// game package, and waits for that: the headless player reads it inside that frame. The
// loading screen stays up until then.
// `polling` as playwright's waitForFunction (animation frames unless a number of ms).
export async function started(game, { polling = "raf" } = {}) {
  await game.page.waitForFunction(() => window.turkeyDinner && turkeyDinner.started && turkeyDinner.shellIn,
                                  undefined, { polling });
  await game.page.evaluate((t) => turkeyDinner.advance(t), FRAME_MS + (game.pageShift || 0));
  // Generous: on a loaded machine reading the package takes a while.
  for (let i = 0; i < 1200 && !game.lines.includes("trace Game Loaded!"); ++i) await game.page.waitForTimeout(50);
  assert.ok(game.lines.includes("trace Game Loaded!"), "the game package loaded");
  assert.ok(await game.page.evaluate(() => document.getElementById("loading").hidden), "the loading screen went");
}

// Runs input on the page and writes the same as a script for the headless player. Steps:
// ["wait", ms], ["frames", n], ["move", x, y], ["down"], ["up"], ["tap", x, y] (a touch at a
// stage point), ["drag", [x, y], [x, y]] (as the player's drag: 10 moves, a frame each),
// ["cancel", [x, y], [x, y]] (a touch pressed, moved, then taken by the system), ["hold", [x, y], ms]
// (a touch held that long on the page's clock, then lifted), ["key", name] (a key of the
// keyboard, the player's key named after it: Escape is back, ContextMenu is menu), ["hide"],
// ["show"], and ["unseen", ms] (page time that passes while hidden).
export async function play(game, steps, { dpr = 1, offset = [0, 0] } = {}) {
  const { page } = game;
  const lay = await page.evaluate(() => turkeyDinner.stage());
  const css = (x, y) => [offset[0] + (lay.x + x * lay.w / 800) / dpr, offset[1] + (lay.y + y * lay.h / 480) / dpr];
  const advance = (ms) => page.evaluate((t) => turkeyDinner.advance(t), (game.t += ms) + (game.pageShift || 0));
  let script = "";
  for (const [kind, ...a] of steps) {
    if (kind === "wait") { await advance(a[0]); script += `wait ${a[0]}ms\n`; }
    else if (kind === "frames") { await advance(a[0] * FRAME_MS); script += `frames ${a[0]}\n`; }
    else if (kind === "move") { await page.mouse.move(...css(...a)); script += `move ${a[0]} ${a[1]}\n`; }
    else if (kind === "down") { await page.mouse.down(); script += "down\n"; }
    else if (kind === "up") { await page.mouse.up(); script += "up\n"; }
    else if (kind === "hide" || kind === "show") {
      // The page goes out of sight (or comes back), as a switched tab or a locked phone.
      await page.evaluate((hidden) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event("visibilitychange"));
      }, kind === "hide");
    } else if (kind === "unseen") {
      // Time passes on the page's clock while it is hidden: the player's script has none.
      await page.evaluate((t) => turkeyDinner.advance(t), (game.pageShift = (game.pageShift || 0) + a[0]) + game.t);
    } else if (kind === "cancel") {
      // The system takes the touch: a CDP touch cancel after a press and a move.
      const cdp = await page.context().newCDPSession(page);
      const [x0, y0] = css(...a[0]), [x1, y1] = css(...a[1]);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x0, y: y0 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x1, y: y1 }] });
      await advance(FRAME_MS);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
      await cdp.detach();
      script += `move ${a[0][0]} ${a[0][1]}\ndown\nmove ${a[1][0]} ${a[1][1]}\nframes 1\nleave\n`;
    } else if (kind === "hold") {
      const cdp = await page.context().newCDPSession(page);
      const [x, y] = css(...a[0]);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
      await advance(a[1]);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await cdp.detach();
      script += `move ${a[0][0]} ${a[0][1]}\ndown\nwait ${a[1]}ms\nup\n`;
    } else if (kind === "key") {
      await page.keyboard.press(a[0]);
      script += `key ${{ Escape: "back", ContextMenu: "menu" }[a[0]]}\n`;
    } else if (kind === "tap") { await page.touchscreen.tap(...css(...a)); script += `move ${a[0]} ${a[1]}\ndown\nup\n`; }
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
export async function compare(pngA, pngB) {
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

