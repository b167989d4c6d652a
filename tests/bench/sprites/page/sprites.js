// Times the sprite benchmark in the page: each frame is the module's tick and quads, the
// page renderer's draw, and a one-pixel read that waits for the frame to be drawn.
"use strict";

(async () => {
  const canvas = document.getElementById("stage");
  const renderer = tdRenderer.createRenderer(canvas, new URLSearchParams(location.search).get("renderer") || "webgl2");
  const page = { renderer, trace() {}, warn: console.warn, line() {} };
  const module = await createSprites({ page });
  const stage = { x: 0, y: 0, w: canvas.width, h: canvas.height };
  const gl = renderer.gl, pixel = new Uint8Array(4);
  const sync = gl ? () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel)
                  : () => canvas.getContext("2d").getImageData(0, 0, 1, 1);
  // One frame; `split`, when given, gets the time of each part: the module's tick and quads,
  // the renderer's draw calls, and the wait for the GPU to finish.
  const frame = (split) => {
    const t0 = split && performance.now();
    const count = module._sp_frame();
    const at = module._sp_quads() >> 2;
    const t1 = split && performance.now();
    renderer.draw(module.HEAPF32.subarray(at, at + count * 16), count, stage);
    const t2 = split && performance.now();
    sync();
    if (split) split.push([t1 - t0, t2 - t1, performance.now() - t2]);
  };
  window.bench = {
    renderer: renderer.kind,
    // Median, 10th and 90th percentile ms per frame at n sprites after `warm` frames, and the
    // median of each part of a frame; slow counts stop after capMs of timed frames, but not
    // below 20 frames.
    measure(n, warm, frames, capMs) {
      module._sp_set_count(n);
      const w0 = performance.now();
      for (let i = 0; i < warm; ++i) {
        frame();
        if (capMs && performance.now() - w0 > capMs / 5 && i >= 4) break;
      }
      const times = [], split = [], start = performance.now();
      for (let i = 0; i < frames; ++i) {
        const t0 = performance.now();
        frame(split);
        times.push(performance.now() - t0);
        if (capMs && performance.now() - start > capMs && times.length >= 20) break;
      }
      times.sort((a, b) => a - b);
      const at = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
      const part = (k) => split.map((s) => s[k]).sort((a, b) => a - b)[split.length >> 1];
      return { median: at(0.5), p10: at(0.1), p90: at(0.9), frames: times.length,
               module: part(0), draw: part(1), wait: part(2) };
    },
  };
})();
