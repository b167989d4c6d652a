// Figures of the page (not a test): the download's gzipped size, navigation to the first drawn
// frame on a cold cache, the bytes a 2x screen fetches before the cover answers, and the
// script time per frame of the kitchen's busiest moment (an item carried in circles while its
// animations run, as the native kitchen benchmark does).
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner node tests/web/measure.mjs
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as h from "./harness.mjs";

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(h.SITE, f)), { level: 9 }).length;

await h.setUp();
try {
  const scripts = ["td.js", "page.js", "renderer.js", "audio.js", "index.html"];
  const wasm = gz("td.wasm"), js = scripts.reduce((s, f) => s + gz(f), 0);
  console.log(`gzipped: td.wasm ${(wasm / 1024).toFixed(1)} KB, td.js ${(gz("td.js") / 1024).toFixed(1)} KB, ` +
              `all page scripts and index.html ${(js / 1024).toFixed(1)} KB, total ${((wasm + js) / 1024).toFixed(1)} KB`);

  // Cold cache: a fresh context each time; the page notes when it drew its first frame.
  const firsts = [];
  for (let i = 0; i < 9; ++i) {
    const game = await h.openGame({ query: "" });
    await game.page.waitForFunction(() => Number(document.documentElement.dataset.frames) > 0);
    firsts.push(await game.page.evaluate(() => turkeyDinner.firstFrameAt));
    await game.ctx.close();
  }
  console.log(`navigation to first drawn frame (ms, 9 cold runs): median ${median(firsts).toFixed(0)}, ` +
              `min ${Math.min(...firsts).toFixed(0)}, max ${Math.max(...firsts).toFixed(0)}`);

  // Bytes before the cover answers on a 2x screen: everything fetched until the preloader's
  // play button works (the cover comes on its release).
  h.server.state.sent.clear();
  {
    // Without the service worker, which fetches its own copy of everything on the side.
    const game = await h.openGame({ dpr: 2, contextOptions: { serviceWorkers: "block" } });
    await h.started(game);
    await h.play(game, [["wait", 2000]], { dpr: 2 });
    const sent = [...h.server.state.sent.entries()];
    const total = sent.reduce((s, [, n]) => s + n, 0), zipped = sent.reduce((s, [f]) => s + gz(f), 0);
    console.log(`bytes before the cover answers at 2x: ${(total / 1e6).toFixed(2)} MB as served, ` +
                `${(zipped / 1e6).toFixed(2)} MB gzipped (` +
                sent.map(([f, n]) => `${f} ${(n / 1e3).toFixed(0)} KB`).join(", ") + ")");
    await game.ctx.close();
  }

  // The kitchen mid-play: 5 s in, its first item carried in circles, one frame at a time.
  for (const dpr of [1, 2]) {
    const toShop = "wait 2s\nclick PreloaderView.playBut\nwait 1s\nclick CoverView.playButton\nwait 1s\n";
    const groceries = ["turkey", "potatoes_basket", "carrots_basket", "lettuce", "oranges", "butter", "bread", "juice"];
    const cart = "ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
    const at = { ...h.locate("wait 2s\n", ["PreloaderView.playBut"]),
                 ...h.locate("wait 2s\nclick PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]),
                 ...h.locate(toShop, [cart, ...groceries.map((g) => "ScreenShoppingTovina." + g)]) };
    const steps = [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000],
                   ["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000]];
    for (const g of groceries) steps.push(["drag", at["ScreenShoppingTovina." + g], at[cart]], ["wait", 500]);
    steps.push(["wait", 6000]);
    const game = await h.openGame({ dpr });
    await h.started(game);
    const script = await h.play(game, steps, { dpr });
    const arrow = h.locate(script, ["ScreenShoppingTovina.arrow"])["ScreenShoppingTovina.arrow"];
    const toKitchen = await h.play(game, [["frames", 1], ["move", ...arrow], ["down"], ["up"], ["wait", 5000]], { dpr });
    const item = h.locate(script + toKitchen, ["ScreenKitchen.turkey_dish"])["ScreenKitchen.turkey_dish"];
    // Left of the dish's middle, where the hand pointing at it does not cover it.
    await h.play(game, [["move", item[0] - 90, item[1] + 20], ["frames", 2], ["down"]], { dpr });
    const costs = await game.page.evaluate(([x0, y0, dprIn]) => {
      const p = turkeyDinner, out = [];
      const lay = p.stage();
      // The browser's clock is coarse: time runs of 100 frames.
      for (let run = 0; run < 11; ++run) {
        const t0 = performance.now();
        for (let i = 0; i < 100; ++i) {
          const a = (run * 100 + i) * 0.05, x = x0 - 90 + 120 * Math.cos(a), y = y0 + 20 + 60 * Math.sin(a);
          const cx = (lay.x + x * lay.w / 800) / dprIn, cy = (lay.y + y * lay.h / 480) / dprIn;
          p.module._td_pointer_move(...p.at({ clientX: cx, clientY: cy }));
          p.testTime += 1000 / 60;
          p.step();
        }
        out.push((performance.now() - t0) / 100);
      }
      return { costs: out.slice(1), quads: p.quads, cursor: p.module._td_pointer_visible() };
    }, [item[0], item[1], dpr]);
    console.log(`kitchen mid-play at ${dpr}x, script time per frame (ms, median of 10 runs of 100 frames, ` +
                `${costs.quads} quads, item ${costs.cursor ? "NOT " : ""}carried): median ${median(costs.costs).toFixed(3)}, ` +
                `min ${Math.min(...costs.costs).toFixed(3)}, max ${Math.max(...costs.costs).toFixed(3)}`);
    fs.writeFileSync(path.join(h.OUT, `kitchen_carry_${dpr}x.png`), await game.page.screenshot());
    await game.ctx.close();
  }
} finally {
  await h.tearDown();
}
