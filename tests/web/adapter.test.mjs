// The publisher's ad network behind window.turkeyDinnerAds: the shell's three requests go to
// it, its banner's height is the strip above the stage, and while its interstitial is up the
// game's sound is muted and its input held. Adapters that throw, reject, never settle or
// settle twice never stop the game, and the next request still goes out.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner node --test tests/web/adapter.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";
import { locate, openGame, started, play } from "./harness.mjs";

before(h.setUp);
after(h.tearDown);

const BANNER_ID = "hs-kids-2718281828/4001", INTERSTITIAL_ID = "hs-kids-2718281828/4002";

// A host page's adapter of the kind named, defined before the page's scripts run. Every call
// is written down in window.adCalls; a well-behaved interstitial stays up until closeAd().
function adapter(kind) {
  window.adCalls = [];
  const note = (call) => window.adCalls.push(call);
  const ads = {
    good: {
      init: (id) => note("init " + id),
      showBanner: (o) => { note("showBanner " + JSON.stringify(o)); return Promise.resolve(60); },
      showInterstitial: (id) => { note("showInterstitial " + id); return new Promise((ok) => { window.closeAd = ok; }); },
    },
    throws: {
      init: (id) => { note("init " + id); throw new Error("no network"); },
      showBanner: () => { note("showBanner"); throw new Error("no banner"); },
      showInterstitial: (id) => { note("showInterstitial " + id); throw new Error("no fill"); },
    },
    rejects: {
      init: (id) => note("init " + id),
      showBanner: () => { note("showBanner"); return Promise.reject(new Error("no banner")); },
      showInterstitial: (id) => { note("showInterstitial " + id); return Promise.reject(new Error("no fill")); },
    },
    never: {
      init: (id) => note("init " + id),
      showBanner: () => { note("showBanner"); return new Promise(() => {}); },
      showInterstitial: (id) => { note("showInterstitial " + id); return new Promise(() => {}); },
    },
    twice: {
      init: (id) => note("init " + id),
      showBanner: () => { note("showBanner"); return { then: (ok) => { ok(40); ok(70); } }; },
      showInterstitial: (id) => {
        note("showInterstitial " + id);
        return { then: (ok, fail) => { setTimeout(() => { ok(); fail(new Error("again")); ok(); }, 0); } };
      },
    },
  };
  window.turkeyDinnerAds = ads[kind];
}

async function withAdapter(kind) {
  const game = await openGame({ init: `(${adapter})(${JSON.stringify(kind)})` });
  await started(game);
  return game;
}

const calls = (game) => game.page.evaluate(() => window.adCalls);
const strip = (game) => game.page.evaluate(() => turkeyDinner.module._td_layout(3));  // the banner strip's height

test("a well-behaved network: one init first, one banner whose strip it sizes, and an interstitial that mutes and holds the game until it closes", async () => {
  const at = locate("wait 2s\n", ["PreloaderView.playBut"])["PreloaderView.playBut"];
  const game = await withAdapter("good");
  try {
    await play(game, [["wait", 500]]);
    assert.deepEqual(await calls(game), [`init ${BANNER_ID}`,
      'showBanner {"size":"adaptive","horizontal":"center","vertical":"top"}']);
    assert.equal(await strip(game), 60, "the strip above the stage is the banner's 60 px");
    assert.ok(await game.page.evaluate(() => turkeyDinner.stage().y) >= 60, "and the stage is below it");
    // The house ads paint nothing over the page: the ads' canvas holds the bars around the
    // stage, nothing over it, and in the strip no house banner (its mustard "Ad" badge).
    assert.ok(await game.page.evaluate(() => {
      const c = document.getElementById("ads"), g = c.getContext("2d"), s = turkeyDinner.stage();
      const over = g.getImageData(s.x, s.y, s.w, s.h).data, strip = g.getImageData(0, 0, c.width, s.y).data;
      let badge = 0;
      for (let i = 0; i < strip.length; i += 4)
        badge += [232, 176, 32].every((v, k) => Math.abs(strip[i + k] - v) <= 3);
      return over.every((v, i) => i % 4 !== 3 || v === 0) && badge < 20;
    }), "no house banner");
    // The interstitial at 120 s: sound muted, and a press on the play button reaches nobody.
    await play(game, [["wait", 120000]]);
    assert.deepEqual((await calls(game)).slice(2), [`showInterstitial ${INTERSTITIAL_ID}`]);
    assert.equal(await game.page.evaluate(() => turkeyDinner.audio.muted), true);
    const before = game.lines.length;
    await play(game, [["move", ...at], ["down"], ["up"], ["wait", 1000]]);
    assert.ok(!game.lines.slice(before).some((l) => l.startsWith("sound SoundtrackSound")), "the game took a press under the ad");
    // Closed: sound and input are the game's again.
    await game.page.evaluate(() => window.closeAd());
    await play(game, [["frames", 1], ["move", ...at], ["down"], ["up"], ["wait", 1000]]);
    assert.equal(await game.page.evaluate(() => turkeyDinner.audio.muted), false);
    assert.ok(game.lines.some((l) => l.startsWith("sound SoundtrackSound")), "the cover came after the ad");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.ctx.close();
  }
});

test("networks that throw, reject, never settle or settle twice never stop the game, and the second request still goes out", async () => {
  const at = locate("wait 2s\n", ["PreloaderView.playBut"])["PreloaderView.playBut"];
  // [adapter, its banner strip, whether to play on to the second request]: a rejection takes
  // the same road as a throw, and the one that never settles is the one that could hold the
  // game longest. Side by side: each plays minutes of the game's time.
  const cases = [["throws", 50, false], ["rejects", 50, false], ["never", 50, true], ["twice", 40, false]];
  await Promise.all(cases.map(async ([kind, top, second]) => {
    const game = await withAdapter(kind);
    try {
      await play(game, [["wait", 500]]);
      assert.equal(await strip(game), top, `${kind}: the banner strip`);
      // Past the first request (and for the unanswered one, past the time it is given).
      await play(game, [["wait", kind === "never" ? 181000 : 121000], ["move", ...at], ["down"], ["up"], ["wait", 1000]]);
      assert.equal(await game.page.evaluate(() => turkeyDinner.audio.muted), false, `${kind}: sound is back`);
      assert.ok(game.lines.some((l) => l.startsWith("sound SoundtrackSound")), `${kind}: the game took the press`);
      if (second) {
        await play(game, [["wait", 60000]]);
        const asked = (await calls(game)).filter((c) => c.startsWith("showInterstitial"));
        assert.equal(asked.length, 2, `${kind}: the second interstitial was asked for too`);
      }
      assert.equal((await calls(game))[0], `init ${BANNER_ID}`, `${kind}: init came first`);
      assert.deepEqual(game.errors, [], kind);
    } finally {
      await game.ctx.close();
    }
  }));
});

test("an interstitial that comes during a drag holds the game; the grocery is still carried after it and lands in the cart", async () => {
  const toShop = "wait 2s\nclick PreloaderView.playBut\nwait 1s\nclick CoverView.playButton\nwait 1s\n";
  const cart = "ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
  const at = { ...locate("wait 2s\n", ["PreloaderView.playBut"]),
               ...locate("wait 2s\nclick PreloaderView.playBut\nwait 1s\n", ["CoverView.playButton"]),
               ...locate(toShop, ["ScreenShoppingTovina.turkey", cart]) };
  const game = await withAdapter("good");
  try {
    const turkey = at["ScreenShoppingTovina.turkey"], into = at[cart];
    await play(game, [["wait", 2000], ["move", ...at["PreloaderView.playBut"]], ["down"], ["up"], ["wait", 1000],
                      ["move", ...at["CoverView.playButton"]], ["down"], ["up"], ["wait", 1000],
                      ["move", ...turkey], ["down"], ["frames", 2], ["move", (turkey[0] + into[0]) / 2, (turkey[1] + into[1]) / 2],
                      ["frames", 2]]);
    const until = 120000 - game.t + 100;
    await play(game, [["wait", until]]);  // the interstitial comes with the turkey in hand
    assert.deepEqual((await calls(game)).slice(-1), [`showInterstitial ${INTERSTITIAL_ID}`]);
    await play(game, [["move", ...into], ["frames", 2]]);
    assert.ok(!game.lines.some((l) => l === "trace turkey"), "no release reached the game under the ad");
    await game.page.evaluate(() => window.closeAd());
    await play(game, [["frames", 1], ["move", ...into], ["frames", 2], ["up"], ["wait", 500]]);
    const release = game.lines.indexOf("trace turkey");
    assert.ok(release >= 0, "the turkey was still carried");
    assert.ok(game.lines.slice(release).includes("sound LandSound 1"), "and it landed in the cart");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.ctx.close();
  }
});
