// The page's renderers on their own (the build's generated/renderer.js), in headless chromium:
// a frame of more quads than 16-bit vertex indices reach is drawn whole, each quad from its own
// page, by every renderer; where the shaders do not build, the next renderer draws.
//   TD_SITE=build-web node --test tests/web/renderer.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";
import { LAUNCH } from "./harness.mjs";
import { startServer } from "./server.mjs";

let server, browser;
before(async () => {
  assert.ok(process.env.TD_SITE, "TD_SITE names the page's folder");
  server = await startServer(process.env.TD_SITE);
  browser = await chromium.launch(LAUNCH);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// `count` one-pixel pictures on a grid 4 pixels apart: the first 18,000 (one run of a page,
// longer than 16-bit indices reach) from a white page, the rest from a red one. Returns, for each
// quad, the colour found at its pixel, what the renderer says it is, whether it took a new
// canvas, and the console's errors. `broken` names GL contexts whose shaders fail to compile.
async function drawGrid(kind, { count = 20000, broken = [] } = {}) {
  const page = await browser.newPage({ viewport: { width: 800, height: 480 } });
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.setContent('<canvas id="stage" width="800" height="480"></canvas>');
  await page.addScriptTag({ url: server.url + "generated/renderer.js" });
  const got = await page.evaluate(([kind, COUNT, broken]) => {
    for (const name of broken) {
      const proto = window[name].prototype, source = proto.shaderSource;
      proto.shaderSource = function (shader, text) { source.call(this, shader, "#error a broken driver\n" + text); };
    }
    const first = document.getElementById("stage");
    const r = tdRenderer.createRenderer(first, kind), canvas = r.canvas;
    const WHITE = 18000, QUAD = 16;
    r.makePage(0, 1, 1);
    r.putTexels(0, 0, 0, 1, 1, new Uint8Array([255, 255, 255, 255]));
    r.makePage(1, 1, 1);
    r.putTexels(1, 0, 0, 1, 1, new Uint8Array([255, 0, 0, 255]));
    const q = new Float32Array(COUNT * QUAD);
    for (let i = 0; i < COUNT; ++i)
      q.set([i < WHITE ? 0 : 1, 1, 1, 0, 0, 1, (i % 200) * 4, Math.floor(i / 200) * 4, 0, 0, 1, 1, 0, 0, 1, 1], i * QUAD);
    r.draw(q, COUNT, { x: 0, y: 0, w: 800, h: 480 });
    let pixels, flip;
    if (r.gl) {
      pixels = new Uint8Array(800 * 480 * 4);
      r.gl.readPixels(0, 0, 800, 480, r.gl.RGBA, r.gl.UNSIGNED_BYTE, pixels);
      flip = true;
    } else {
      pixels = canvas.getContext("2d").getImageData(0, 0, 800, 480).data;
      flip = false;
    }
    const colours = [];
    for (let i = 0; i < COUNT; ++i) {
      const x = (i % 200) * 4, y = Math.floor(i / 200) * 4, row = flip ? 479 - y : y;
      const at = (row * 800 + x) * 4;
      colours.push(pixels[at] === 255 && pixels[at + 1] === 255 && pixels[at + 2] === 255 ? "white"
                   : pixels[at] === 255 && pixels[at + 1] === 0 && pixels[at + 2] === 0 ? "red"
                   : `rgb ${pixels[at]} ${pixels[at + 1]} ${pixels[at + 2]}`);
    }
    return { kind: r.kind, colours, replaced: canvas !== first && canvas.isConnected && !first.isConnected };
  }, [kind, count, broken]);
  await page.close();
  return { ...got, errors };
}

test("a frame of 20,000 quads is drawn whole, past 16-bit indices, by each renderer", async () => {
  for (const kind of ["webgl2", "webgl", "canvas"]) {
    const { kind: drawnBy, colours } = await drawGrid(kind);
    assert.equal(drawnBy, kind);
    const wrong = colours.map((c, i) => [i, c]).filter(([i, c]) => c !== (i < 18000 ? "white" : "red"));
    assert.deepEqual(wrong.slice(0, 5), [], `${kind}: ${wrong.length} quads not drawn as they should be`);
  }
});

test("shaders that do not build are reported with the compiler's words, and the next renderer draws on a new canvas", async () => {
  for (const [broken, next] of [[["WebGL2RenderingContext"], "webgl"],
                                [["WebGL2RenderingContext", "WebGLRenderingContext"], "canvas"]]) {
    const { kind, colours, replaced, errors } = await drawGrid(undefined, { count: 400, broken });
    assert.equal(kind, next, `${broken}: drawn by the next renderer`);
    assert.ok(replaced, "on a canvas that took the first one's place");
    assert.deepEqual(colours.filter((c) => c !== "white"), [], "every quad drawn");
    for (const failed of broken.map((b) => (b === "WebGL2RenderingContext" ? "webgl2" : "webgl"))) {
      assert.ok(errors.some((e) => e.startsWith(`turkey-dinner: ${failed} cannot compile a shader:`) && /broken driver/.test(e)),
                `${failed}: the compiler's words on the console: ${errors}`);
      assert.ok(errors.some((e) => e.startsWith(`turkey-dinner: ${failed} cannot link the shaders:`)), errors.join("\n"));
    }
  }
});
