// The grown-up check on the page (?grown-up-check=on, the page's way to it in a build made
// without it): it comes up in place of a link, is drawn over the stage on the ad canvas, takes
// all input while it is up, and gives the headless player's lines for the same input. A pass
// opens one tab inside the release that passed it, with the browser's popup blocker on; a
// cancel opens nothing.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/check.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { chromium } from "playwright-core";
import * as h from "./harness.mjs";
import { headless, locate, openGame, started, play, OUT, DESKTOP, PHONE, LAUNCH } from "./harness.mjs";

// Playwright turns the popup blocker off by default: this browser has it, as a child's has.
let guarded;
before(async () => {
  await h.setUp();
  guarded = await chromium.launch({ ...LAUNCH, ignoreDefaultArgs: ["--disable-popup-blocking"] });
});
after(async () => {
  await guarded?.close();
  await h.tearDown();
});

const QUERY = "clock=test&grown-up-check=on";
const CHECK_ON = ["--grown-up-check", "on"];
const TO_COVER = "wait 2s\nclick PreloaderView.playBut\nwait 1s\n";

function places() {
  return { ...locate("wait 2s\n", ["PreloaderView.playBut"]), ...locate(TO_COVER, ["LogoView"]) };
}

// The cover, then a press on the logo, whose address the check stands in front of.
const coverSteps = (at, tap) => [["wait", 2000], ...tap(at["PreloaderView.playBut"]), ["wait", 1000]];
const mouseTap = ([x, y]) => [["move", x, y], ["down"], ["up"]];

// Records what the page paints as words on the ad canvas, to read the check as a grown-up
// would (the sum, and where each key is), and the browser event inside which each address
// was opened.
async function watch(game) {
  await game.page.evaluate(() => {
    const page = turkeyDinner, open = page.open.bind(page);
    page.opened = [];
    page.open = (address) => { page.opened.push([address, window.event?.type]); return open(address); };
    const ads = page.ads, clear = ads.clear.bind(ads), text = ads.text.bind(ads);
    ads.words = [];
    ads.clear = () => { ads.words = []; clear(); };
    ads.text = (t, px, rgba, cx, cy) => { ads.words.push([t, cx, cy]); text(t, px, rgba, cx, cy); };
  });
}

// The check as painted: its sum's answer and the stage point of each key's label.
async function readCheck(game) {
  const { words, lay } = await game.page.evaluate(() => ({ words: turkeyDinner.ads.words, lay: turkeyDinner.stage() }));
  const keys = {};
  let answer = null;
  for (const [t, cx, cy] of words) {
    keys[t] = [Math.round((cx - lay.x) * 800 / lay.w), Math.round((cy - lay.y) * 480 / lay.h)];
    const sum = t.match(/^(\d+) \+ (\d) = /);
    if (sum) answer = String(Number(sum[1]) + Number(sum[2]));
  }
  assert.ok(words.some(([t]) => t === "Ask a grown-up"), `the check is painted: ${JSON.stringify(words)}`);
  assert.ok(answer && answer.length === 2, "a two-digit sum");
  return { answer, keys };
}

const checkShown = (game) => game.page.evaluate(() => turkeyDinner.ads.words.some(([t]) => t === "Ask a grown-up"));

// The address's `from` is where the page is served; the player's is its folder.
const sameAddresses = (lines) => lines.map((l) => l.replace(/from=[^&]*/, "from=here"));

test("a passed check on a phone opens one tab with the logo's address, inside the touch that passed it", async () => {
  const at = places();
  const game = await openGame({ viewport: PHONE, dpr: 2, touch: true, query: QUERY, on: guarded });
  await started(game);
  await watch(game);
  const pages = [];
  game.ctx.on("page", (p) => pages.push(p));
  let script = await play(game, [...coverSteps(at, (p) => [["tap", ...p]]), ["tap", ...at["LogoView"]], ["frames", 1]],
                          { dpr: 2 });
  const host = new URL(h.server.url).host;
  const expected = `https://games.branvel.com/more/?from=${host}&game=turkey-dinner`;
  assert.equal(game.lines.at(-1), `check up ${expected}`, "the logo brought the check up, and opened nothing");
  fs.writeFileSync(`${OUT}/check_phone_2x.png`, await game.page.screenshot());
  const { answer, keys } = await readCheck(game);
  script += await play(game, [["tap", ...keys[answer[0]]], ["tap", ...keys[answer[1]]], ["frames", 1]], { dpr: 2 });
  assert.ok("Hold OK" in (await readCheck(game)).keys, "both digits in, OK takes the hold");
  fs.writeFileSync(`${OUT}/check_phone_digits_2x.png`, await game.page.screenshot());
  script += await play(game, [["hold", keys["OK"], 2100], ["wait", 500]], { dpr: 2 });
  for (let i = 0; i < 50 && !pages.length; ++i) await game.page.waitForTimeout(100);
  await game.page.waitForTimeout(300);
  assert.equal(pages.length, 1, "one new tab, which the popup blocker let through");
  assert.equal(pages[0].url(), expected);
  assert.equal(await pages[0].evaluate(() => window.opener), null, "the tab has no handle back to the game");
  assert.deepEqual(game.lines.filter((l) => l.startsWith("open ")), [`open ${expected} _blank`]);
  assert.deepEqual(await game.page.evaluate(() => turkeyDinner.opened), [[expected, "pointerup"]],
                   "opened inside the release of OK");
  assert.deepEqual(sameAddresses(game.lines), sameAddresses(headless(script, 2, CHECK_ON)));
  // The check is gone from the ad canvas: the stage shows the game again.
  assert.ok(!(await checkShown(game)), "the check is gone");
  // The measure means something: in this browser a page that opens a tab outside a gesture
  // gets none (the only new page is that one).
  const probe = await game.ctx.newPage();
  await probe.route("https://probe.test/", (r) => r.fulfill({ contentType: "text/html",
    body: `<script>window.opened = window.open("/elsewhere", "_blank") !== null</script>` }));
  await probe.goto("https://probe.test/");
  await probe.waitForTimeout(500);
  assert.equal(await probe.evaluate(() => window.opened), false);
  assert.deepEqual(pages.slice(1), [probe], "the popup blocker is on");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("a check cancelled by Escape, the back gesture, its Back button or a wrong digit opens nothing, and the game takes no input under it", async () => {
  const at = places();
  const game = await openGame({ viewport: DESKTOP, query: QUERY });
  await started(game);
  await watch(game);
  const pages = [];
  game.ctx.on("page", (p) => pages.push(p));
  const link = [...mouseTap(at["LogoView"]), ["frames", 1]];
  let script = await play(game, [...coverSteps(at, mouseTap), ...link]);
  const panel = await readCheck(game);
  // Under the check the Menu key does not end the game, and a press on the panel beside
  // the keys does nothing.
  script += await play(game, [["key", "ContextMenu"], ...mouseTap(panel.keys["Ask a grown-up"]), ["frames", 1]]);
  assert.equal(await game.page.isHidden("#thanks"), true);
  script += await play(game, [["key", "Escape"], ["wait", 500], ...link]);
  await game.page.goBack();  // the browser's back gesture is the Back key
  await game.page.waitForTimeout(200);
  script += "key back\n" + await play(game, [["wait", 500], ...link, ...mouseTap(panel.keys["Back to the game"]),
                                             ["wait", 500], ...link]);
  const again = await readCheck(game);
  script += await play(game, [...mouseTap(again.keys[String((Number(again.answer[0]) + 1) % 10)]), ["wait", 500]]);
  fs.writeFileSync(`${OUT}/check_cancelled.png`, await game.page.screenshot());
  await game.page.waitForTimeout(300);
  assert.equal(pages.length, 0, "nothing opened");
  assert.deepEqual(await game.page.evaluate(() => turkeyDinner.opened), []);
  assert.equal(game.lines.filter((l) => l.startsWith("check up ")).length, 4);
  assert.equal(game.lines.filter((l) => l === "check cancelled").length, 4);
  assert.ok(!game.lines.some((l) => l.startsWith("open ") || l === "quit"), game.lines.join("\n"));
  assert.deepEqual(sameAddresses(game.lines), sameAddresses(headless(script, 1, CHECK_ON)));
  assert.ok(!(await checkShown(game)), "the check is gone");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});
