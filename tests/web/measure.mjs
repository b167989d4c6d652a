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
  // The code: the engine, every script the page loads and the service worker (gzip -9).
  const code = ["td.wasm", "td.js", "loader.js", "page.js", "worklet.js", "sw.js"].map((f) => [f, gz(f)]);
  const sum = code.reduce((s, [, n]) => s + n, 0);
  console.log(`code gzipped: ${sum} B (${code.map(([f, n]) => `${f} ${n}`).join(", ")}); index.html ${gz("index.html")} B more`);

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

  // Bytes before the cover answers on a 2x screen, in every language: everything fetched until
  // the preloader's play button works (the cover comes on its release).
  await new Promise((ok) => setTimeout(ok, 2000));  // downloads of the closed pages end
  // English, and every language with a folder of its own.
  const languages = ["en", ...fs.readdirSync(path.join(h.SITE, "packages/2x"), { withFileTypes: true })
    .filter((d) => d.isDirectory()).map((d) => d.name)];
  for (const lang of languages) {
    h.server.state.sent.clear();
    // Without the service worker, which fetches its own copy of everything on the side.
    const game = await h.openGame({ dpr: 2, query: `lang=${lang}`, contextOptions: { serviceWorkers: "block" } });
    await h.started(game);
    await h.play(game, [["wait", 2000]], { dpr: 2 });
    const sent = [...h.server.state.sent.entries()];
    const total = sent.reduce((s, [, n]) => s + n, 0), zipped = sent.reduce((s, [f]) => s + gz(f), 0);
    console.log(`bytes before the cover answers at 2x in ${lang}: ${total} B (${(total / 1e6).toFixed(3)} MB) as served, ` +
                `${(zipped / 1e6).toFixed(3)} MB gzipped (` + sent.map(([f, n]) => `${f} ${n}`).join(", ") + ")");
    await game.ctx.close();
  }

  // Memory on a phone (3x) once the shop is up: the wasm heap (decoded pictures and sounds,
  // the runtime), the JS heap, and the texture pages on the GPU.
  {
    const at = { ...h.locate("wait 2s\n", ["PreloaderView.playBut"]),
                 ...h.locate("wait 2s\nclick PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]) };
    const game = await h.openGame({ viewport: h.PHONE, dpr: 3, touch: true });
    await h.started(game);
    let peak = { wasm: 0, js: 0, gpu: 0 };
    const sample = async () => {
      const m = await game.page.evaluate(() => ({ wasm: turkeyDinner.module.HEAPU8.length,
        js: performance.memory ? performance.memory.usedJSHeapSize : 0, gpu: turkeyDinner.renderer.textureBytes() }));
      peak = { wasm: Math.max(peak.wasm, m.wasm), js: Math.max(peak.js, m.js), gpu: Math.max(peak.gpu, m.gpu) };
    };
    for (const step of [[["wait", 2000]], [["tap", ...at["PreloaderView.playBut"]], ["wait", 1000]],
                        [["tap", ...at["CoverView.playButton"]], ["wait", 2000]]]) {
      await h.play(game, step, { dpr: 3 });
      await sample();
    }
    const mb = (n) => (n / 1048576).toFixed(1);
    console.log(`memory on a phone at 3x, cover and shop: wasm heap ${mb(peak.wasm)} MB, JS heap ${mb(peak.js)} MB, ` +
                `texture pages ${mb(peak.gpu)} MB`);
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
    await game.ctx.close();
  }
} finally {
  await h.tearDown();
}
