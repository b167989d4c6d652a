// The page under the system's "reduce motion": the shop's idle motions hold still, as the
// headless player draws them with --calm-motion, and the play's lines are the same.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/calm.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import * as h from "./harness.mjs";
import { headless, locate, openGame, started, play, compare, OUT } from "./harness.mjs";

before(h.setUp);
after(h.tearDown);

test("under reduce-motion the page draws the shop as the player draws it with calm motion", async () => {
  const at = { ...locate("wait 2s\n", ["PreloaderView.playBut"]),
               ...locate("wait 2s\nclick PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]) };
  const game = await openGame({ contextOptions: { reducedMotion: "reduce" } });
  await started(game);
  // Into the shop, and on to a moment when groceries breathe and the grocer nods.
  const script = await play(game, [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"],
                                   ["wait", 1000], ["move", ...at["CoverView.playButton"]], ["down"], ["up"],
                                   ["wait", 3700]]);
  const shot = await game.page.screenshot({ clip: { x: 0, y: 50, width: 800, height: 480 } });
  fs.writeFileSync(`${OUT}/calm_shop_page.png`, shot);
  assert.deepEqual(game.lines, headless(script + `screenshot ${OUT}/calm_shop_headless.png\n`, 1, ["--calm-motion"]));
  headless(script + `screenshot ${OUT}/moving_shop_headless.png\n`);
  const calm = fs.readFileSync(`${OUT}/calm_shop_headless.png`);
  const same = await compare(shot, calm);
  assert.ok(same.off < 0.001 && same.mean < 0.5, "the page draws the calm shop: " + JSON.stringify(same));
  // The moment is one where calm motion shows: without it the shop looks otherwise.
  const moving = await compare(calm, fs.readFileSync(`${OUT}/moving_shop_headless.png`));
  assert.ok(moving.mean > 0.05, "something is in motion at this moment: " + JSON.stringify(moving));
  assert.deepEqual(game.errors, []);
  await game.ctx.close();
});
