// The page never strands a child: each fault of a download (missing, cut, damaged, stalled,
// the network lost after the page, a damaged copy in the offline cache) shows the friendly
// message with "Try again", the reason only on the console, and "Try again" brings the game
// once the fault is gone, fetching again only what failed. Stalls are shortened through
// ?stall-ms=. Writes the time to each message and the bytes each retry fetched to
// $TD_OUT/delivery.json.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/delivery.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import * as h from "./harness.mjs";
import { openGame, started, OUT, DESKTOP, LAUNCH } from "./harness.mjs";

const STALL_MS = 1000;
const QUERY = `clock=test&stall-ms=${STALL_MS}`;
const GAME = "packages/1x/game.tdm", SHELL = "packages/1x/shell.tdm";
const figures = {};

before(h.setUp);
after(async () => {
  fs.writeFileSync(path.join(OUT, "delivery.json"), JSON.stringify(figures, null, 2) + "\n");
  await h.tearDown();
});

// The message as the child sees it: friendly words and the button, nothing technical. Where
// not even the loader came, the page's own (`stuck`: "Try again" reloads it).
async function seesMessage(page, name, { stuck = false } = {}) {
  const id = stuck ? "stuck" : "error";
  if (stuck) await page.waitForFunction(() => getComputedStyle(document.getElementById("stuck")).visibility === "visible",
                                        undefined, { timeout: 20000 });
  else await page.waitForSelector("#error:not([hidden])", { timeout: 20000 });
  fs.writeFileSync(path.join(OUT, `fault_${name}.png`), await page.screenshot());
  const text = await page.textContent("#" + id);
  assert.match(text, /could not be loaded/);
  assert.doesNotMatch(text, /tdm|wasm|\.js|404|Abort|Error|stall|SHA/i, "no technical detail for the child");
  assert.ok(await page.isVisible(stuck ? "#stuck a" : "#retry"));
  if (!stuck) assert.ok(await page.isHidden("#loading"));
  // With no script the page cannot tell the child's language: it says so in every one.
  if (stuck) {
    const said = await page.$$eval("#stuck li", (ls) => ls.map((l) => [l.lang, getComputedStyle(l).direction]));
    assert.equal(said.length, 10);
    assert.deepEqual(said.filter(([, dir]) => dir === "rtl").map(([lang]) => lang), ["ar"]);
  }
}

const sentNow = () => new Map(h.server.state.sent);
function sentSince(before) {
  const out = {};
  for (const [p, n] of h.server.state.sent) if (n !== (before.get(p) || 0)) out[p] = n - (before.get(p) || 0);
  return out;
}

// Faults on the network, one a case: the paths broken and how, what the console must name,
// and whether "Try again" starts the page over (the engine refused a package it was given).
const CASES = [
  { name: "engine missing", faults: { "td.wasm": "missing" }, says: /td\.wasm: 404/ },
  { name: "engine cut at half", faults: { "td.wasm": "cut" }, says: /td\.wasm: (cut at|network error)/ },
  { name: "page script cut", faults: { "page.js": "cut" }, says: /page\.js: did not load/ },
  { name: "page script damaged", faults: { "page.js": "flip" }, says: /page\.js: did not load/ },
  { name: "game package missing", faults: { [GAME]: "missing" }, says: /game\.tdm: 404/ },
  { name: "game package cut at half", faults: { [GAME]: "cut" }, says: /game\.tdm: (cut at|network error)/ },
  { name: "game package with bytes flipped", faults: { [GAME]: "flip" }, says: /game\.tdm: damaged/ },
  { name: "game package stalled", faults: { [GAME]: "stall" }, says: /game\.tdm: stalled/ },
  { name: "shell package stalled", faults: { [SHELL]: "stall" }, says: /shell\.tdm: stalled/ },
  // Not even the loader comes: the page's own message, whose "Try again" reloads it.
  { name: "network lost after index.html", faults: "all but index.html", stuck: true, reload: true },
  // Where the page cannot check hashes (no crypto.subtle off a secure origin) a damaged
  // engine fails to compile: the child never sees the engine's "Aborted(CompileError ...)".
  { name: "engine damaged, no hash check", faults: { "td.wasm": "flip" }, says: /CompileError|Aborted/, reload: true,
    init: () => Object.defineProperty(Crypto.prototype, "subtle", { get: () => undefined }) },
  // Where the page cannot check hashes (no crypto.subtle off a secure origin) the engine's
  // reader refuses a damaged package itself, and the page hears it from the engine.
  { name: "shell package refused by the reader", faults: { [SHELL]: "flip-head" }, says: /cannot start the app: .*shell\.tdm/, reload: true,
    init: () => Object.defineProperty(Crypto.prototype, "subtle", { get: () => undefined }) },
];

function breakServer(faults) {
  const { state } = h.server;
  if (faults === "all but index.html") {
    state.offline = "after index.html";
    return;
  }
  for (const [p, kind] of Object.entries(faults)) {
    if (kind === "missing") state.missing.add(p);
    else state.faults.set(p, kind);
  }
}
function mendServer() {
  h.server.state.faults.clear();
  h.server.state.missing.clear();
  h.server.state.offline = false;
}

test("every fault of a download shows the message within 20 s, and Try again recovers fetching only what failed", async () => {
  for (const c of CASES) {
    const t0 = Date.now();
    breakServer(c.faults);
    let game;
    try {
      // (No service worker: its own copy of everything would count as fetched again.)
      game = await openGame({ query: QUERY, init: c.init, contextOptions: { serviceWorkers: "block" } });
      await seesMessage(game.page, c.name.replaceAll(" ", "_"), { stuck: c.stuck });
      const toMessage = Date.now() - t0;
      assert.ok(toMessage < 20000, `${c.name}: ${toMessage} ms to the message`);
      if (c.says) assert.ok(game.warnings.some((w) => c.says.test(w)), `${c.name}: the console says why:\n${game.warnings.join("\n")}`);
      mendServer();
      const have = c.stuck ? [] : await game.page.evaluate(() => [...tdLoader.files].filter(([, f]) => f.bytes).map(([p]) => p));
      const before = sentNow();
      game.lines.length = 0;
      if (c.reload) await Promise.all([game.page.waitForNavigation(), game.page.click(c.stuck ? "#stuck a" : "#retry")]);
      else await game.page.click("#retry");
      await started(game);
      const again = sentSince(before);
      figures[c.name] = { msToMessage: toMessage, retryFetched: again };
      if (!c.reload) {
        // Nothing that had arrived came again, and a cut or stalled file only its missing part.
        for (const p of have) assert.ok(!(p in again), `${c.name}: ${p} fetched again`);
        for (const [p, kind] of Object.entries(c.faults)) {
          const size = fs.statSync(path.join(h.SITE, p)).size;
          // (The browser drops the last chunk of a cut answer: a small file comes again whole.)
          if ((kind === "cut" || kind === "stall") && size > 100000) assert.ok(again[p] < size, `${c.name}: ${p} resumed`);
          else assert.ok(again[p] <= size, `${c.name}: ${p} fetched once`);
        }
      }
      assert.ok(!(await game.page.isVisible("#error")));
    } finally {
      mendServer();
      await game?.ctx.close();
    }
  }
});

test("the bar is one over every byte to the game package: it goes only forward and reaches its end with the game package in", async () => {
  // The game package stalls once; the next try resumes, and the game comes with no message.
  h.server.state.faults.set(GAME, "stall");
  const game = await openGame({ query: QUERY, init: () => {
    // Every width the bar takes, with whether every file it counts (the engine's script, the
    // page's, the engine and the two packages) had arrived by then.
    window.barSeen = [];
    new MutationObserver(() => {
      const files = window.tdLoader ? [...tdLoader.files.values()] : [];
      window.barSeen.push([parseFloat(document.getElementById("bar").style.width),
                           files.length >= 5 && files.every((f) => f.bytes)]);
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"] });
  } });
  try {
    await game.page.waitForFunction((p) => tdLoader.files.get(p)?.loaded > 0, GAME);
    assert.ok(await game.page.isVisible("#loading"));
    fs.writeFileSync(path.join(OUT, "loading_game_package_on_its_way.png"), await game.page.screenshot());
    h.server.state.faults.delete(GAME);
    await started(game);
    assert.ok(await game.page.isHidden("#error"), "a stall tried again by itself shows nothing");
    const seen = await game.page.evaluate(() => window.barSeen);
    assert.ok(seen.length > 5, JSON.stringify(seen));
    for (let i = 1; i < seen.length; ++i) assert.ok(seen[i][0] >= seen[i - 1][0], `the bar went back: ${JSON.stringify(seen)}`);
    for (const [width, all] of seen) assert.ok(width < 100 || all, `the bar at its end before every byte: ${JSON.stringify(seen)}`);
    assert.equal(seen.at(-1)[0], 100);
    // Half the game package (its first try) is well short of the end: the engine and the
    // shell are less than a third of the bytes.
    assert.ok(seen.some(([w]) => w > 10 && w < 90), JSON.stringify(seen));
  } finally {
    h.server.state.faults.clear();
    await game.ctx.close();
  }
});

test("the offline copy serves only the build's files: a damaged copy is fetched again by the service worker, and offline it is never served", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "td-profile-"));
  const ctx = await chromium.launchPersistentContext(dir, { ...LAUNCH, viewport: DESKTOP });
  try {
    const page = ctx.pages()[0] || await ctx.newPage();
    const warnings = [];
    page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
    // The game's clock moves with the test's: one frame and the shell asks for the game.
    const start = async () => {
      await page.waitForFunction(() => window.turkeyDinner && turkeyDinner.shellIn);
      await page.evaluate(() => turkeyDinner.advance(20));
    };
    await page.goto(h.server.url + "?" + QUERY);
    await start();
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === "activated" && (await caches.keys()).length === 1;
    });
    const damage = () => page.evaluate(async (p) => {
      const c = await caches.open((await caches.keys())[0]);
      const bytes = new Uint8Array(await (await c.match(p)).arrayBuffer());
      for (let i = 0; i < 64; ++i) bytes[(bytes.length >> 1) + i] ^= 0xff;
      await c.put(p, new Response(bytes));
    }, GAME);
    const cachedIsGood = () => page.evaluate(async (p) => {
      const c = await caches.open((await caches.keys())[0]), body = await (await c.match(p)).arrayBuffer();
      const d = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
      return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
    }, GAME);
    const good = await cachedIsGood();

    // Online: the worker finds the damage, fetches the file again and keeps the good copy.
    await damage();
    assert.notEqual(await cachedIsGood(), good);
    const before = sentNow();
    await page.reload();
    await start();
    await page.waitForFunction(() => document.getElementById("loading").hidden);
    assert.deepEqual(Object.keys(sentSince(before)), [GAME], "only the damaged file came from the network");
    assert.equal(await cachedIsGood(), good);

    // Offline: no damaged copy is served; the child sees the message, and Try again, back
    // online, brings the game.
    await damage();
    h.server.state.offline = true;
    await ctx.setOffline(true);
    await page.reload();
    await seesMessage(page, "offline_damaged_copy");
    h.server.state.offline = false;
    await ctx.setOffline(false);
    await page.click("#retry");
    await start();
    await page.waitForFunction(() => document.getElementById("loading").hidden);
    assert.equal(await cachedIsGood(), good);
  } finally {
    h.server.state.offline = false;
    await ctx.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
