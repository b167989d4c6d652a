// Touch on a phone page, with real multi-touch (CDP touch events): the finger that plays is
// the first contact on the stage, whatever rests on the bars or the banner strip, and an item
// carried off the stage stays at its edge. Each run gives the headless player's lines for the
// playing finger alone.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/touch.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import * as h from "./harness.mjs";
import { headless, locate, openGame, started, play, OUT, FRAME_MS, PHONE } from "./harness.mjs";

before(h.setUp);
after(h.tearDown);

const DPR = 3;
const TO_SHOP = "wait 2s\nclick PreloaderView.playBut\nwait 1s\nclick CoverView.playButton\nwait 1s\n";
const TURKEY = "ScreenShoppingTovina.turkey", CART = "ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";

function places() {
  return { ...locate("wait 2s\n", ["PreloaderView.playBut"]),
           ...locate("wait 2s\nclick PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]),
           ...locate(TO_SHOP, [TURKEY, CART]) };
}

async function toShop(game, at) {
  return play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 1000],
                     ["tap", ...at["CoverView.playButton"]], ["wait", 1000]], { dpr: DPR });
}

// Fingers on the page by CDP: each step names the contacts down after it, by id, at stage
// points (beyond 0..800 x 0..480 they lie on a bar or the strip); a contact left out has
// lifted. `play` is the id of the finger that plays: its presses, moves and lifts are written
// as the player's script. A frame passes after each step.
async function touches(game, steps, play) {
  const { page } = game;
  const lay = await page.evaluate(() => turkeyDinner.stage());
  const css = ([x, y]) => ({ x: (lay.x + x * lay.w / 800) / DPR, y: (lay.y + y * lay.h / 480) / DPR });
  const cdp = await page.context().newCDPSession(page);
  let down = new Map(), script = "";
  for (const step of steps) {
    const now = new Map(Object.entries(step).map(([id, p]) => [Number(id), p]));
    const points = [...now].map(([id, p]) => ({ id, ...css(p) }));
    const type = !points.length ? "touchEnd" : [...now.keys()].some((id) => !down.has(id)) ? "touchStart" : "touchMove";
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const [was, is] = [down.get(play), now.get(play)];
    if (is && (!was || was[0] !== is[0] || was[1] !== is[1])) script += `move ${is[0]} ${is[1]}\n`;
    if (is && !was) script += "down\n";
    if (was && !is) script += "up\n";
    await page.evaluate((t) => turkeyDinner.advance(t), (game.t += FRAME_MS));
    script += "frames 1\n";
    down = now;
  }
  await cdp.detach();
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 50)));  // the last console lines
  return script;
}

// Ten steps from `from` to `to`, as the player's drag moves.
const path = (from, to) => Array.from({ length: 10 }, (_, i) =>
  [from[0] + (to[0] - from[0]) * (i + 1) / 10, from[1] + (to[1] - from[1]) * (i + 1) / 10]);
// One finger pressed at `from`, moved to `to` and lifted there.
const drag = (from, to) => [{ 0: from }, ...path(from, to).map((p) => ({ 0: p })), {}];

test("a thumb resting on a side bar and a second finger on the stage leave the pointer to the first finger on the stage: the turkey lands in the cart", async () => {
  const at = places();
  const game = await openGame({ viewport: PHONE, dpr: DPR, touch: true });
  await started(game);
  let script = await toShop(game, at);
  const thumb = [-120, 300], other = [560, 420];  // the left bar; an empty spot on the stage
  const [first, ...rest] = path(at[TURKEY], at[CART]);
  const steps = [{ 0: thumb }, { 0: thumb, 1: at[TURKEY] }, { 0: [thumb[0], thumb[1] + 4], 1: first },
                 { 0: thumb, 1: first, 2: other }];
  // The thumb shifts a little and the other finger wanders while the first one carries.
  rest.forEach((p, i) => steps.push({ 0: [thumb[0], thumb[1] + i % 2], 1: p, 2: [other[0] - 10 * i, other[1]] }));
  steps.push({ 0: thumb, 2: other }, { 0: thumb }, {});
  script += await touches(game, steps, 1);
  const expected = headless(script + "show ScreenShoppingTovina.groceryList.turkey.ok\n");
  assert.deepEqual(game.lines, expected.slice(0, -1));
  assert.ok(game.lines.includes("trace turkey") && game.lines.includes("sound LandSound 1"), "the turkey landed");
  assert.match(expected.at(-1), / visible=1 /, "its tick is on the list");
  fs.writeFileSync(`${OUT}/touch_thumb_on_bar.png`, await game.page.screenshot());
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

test("the turkey released on a side bar and on the banner strip stays at the stage's edge, in hand, and lands after", async () => {
  const at = places();
  const game = await openGame({ viewport: PHONE, dpr: DPR, touch: true });
  await started(game);
  let script = await toShop(game, at);
  const bar = [-110, 200], strip = [300, -30];
  // Into the bar and lifted there; picked up again at the edge, up over the strip and lifted.
  script += await touches(game, drag(at[TURKEY], bar), 0);
  const edge = headless(script + `show ${TURKEY}\n`).at(-1);
  assert.match(edge, / visible=1 alpha=1 x=0 y=200 /, "at the left edge, in view");
  script += await touches(game, drag([12, 200], strip), 0);
  const top = headless(script + `show ${TURKEY}\n`).at(-1);
  assert.match(top, / visible=1 alpha=1 x=300 y=0 /, "at the top edge, in view");
  fs.writeFileSync(`${OUT}/touch_released_on_strip.png`, await game.page.screenshot());
  // A press on it where it stands, and a release over the cart, land it.
  script += await touches(game, drag([300, 12], at[CART]), 0);
  assert.deepEqual(game.lines, headless(script));
  assert.equal(game.lines.filter((l) => l === "trace turkey").length, 3, "three releases reached the turkey");
  assert.ok(game.lines.includes("sound LandSound 1"), "the turkey landed");
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});

// Pixels of a PNG at output points, in a blank page: [r, g, b] each.
async function pixelsAt(png, points) {
  const page = await h.browser.newPage();
  const out = await page.evaluate(async ([b64, pts]) => {
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    return pts.map(([x, y]) => [0, 1, 2].map((k) => d[(y * img.width + x) * 4 + k]));
  }, [png.toString("base64"), points]);
  await page.close();
  return out;
}

test("the side bars carry on each screen's backdrop beside the stage, darker farther out, and follow it from the cover into the shop", async () => {
  const at = places();
  const game = await openGame({ viewport: PHONE, dpr: DPR, touch: true });
  await started(game);
  await play(game, [["wait", 2000], ["tap", ...at["PreloaderView.playBut"]], ["wait", 1000]], { dpr: DPR });
  const s = await game.page.evaluate(() => turkeyDinner.stage());
  // Down the left bar: beside the stage, a few pixels into the stage, and at the screen's edge.
  const rows = Array.from({ length: 40 }, (_, i) => s.y + Math.round((i + 0.5) * s.h / 40));
  const points = rows.flatMap((y) => [[s.x - 2, y], [s.x + 3, y], [1, y]]);
  const bars = async (name) => {
    const shot = await game.page.screenshot();
    fs.writeFileSync(`${OUT}/bars_${name}.png`, shot);
    const p = await pixelsAt(shot, points);
    return rows.map((_, i) => ({ beside: p[3 * i], inside: p[3 * i + 1], far: p[3 * i + 2] }));
  };
  const light = (c) => c[0] + c[1] + c[2];
  const near = (a, b, tolerance) => a.every((v, k) => Math.abs(v - b[k]) <= tolerance);
  const check = (name, seen) => {
    assert.ok(!seen.some((r) => near(r.beside, [24, 18, 14], 4) || near(r.far, [24, 18, 14], 4)), `${name}: plain bars`);
    const seamless = seen.filter((r) => near(r.beside, r.inside, 24)).length;
    assert.ok(seamless >= seen.length * 0.8, `${name}: the bar meets the stage in ${seamless} of ${seen.length} rows`);
    const sum = (f) => seen.reduce((n, r) => n + light(f(r)), 0);
    assert.ok(sum((r) => r.far) < sum((r) => r.beside), `${name}: no darker farther out`);
  };
  const cover = await bars("cover");
  check("cover", cover);
  await play(game, [["tap", ...at["CoverView.playButton"]], ["wait", 1000]], { dpr: DPR });
  const shop = await bars("shop");
  check("shop", shop);
  const changed = shop.filter((r, i) => !near(r.beside, cover[i].beside, 6)).length;
  assert.ok(changed >= shop.length / 2, `the bars stayed the cover's in ${shop.length - changed} of ${shop.length} rows`);
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});
