// The page speaks the language the browser asks for: the first of navigator.languages that the
// game speaks, matched by language (pt-BR is pt), unless ?lang= names one; none of them gives
// the build's default. Its words, its direction (Arabic runs right to left) and the game's
// package follow, only that language's package is fetched, and the game's lines stay the same.
//   TD_SITE=build-web TD_PLAYER=build/turkey-dinner TD_OUT=dir node --test tests/web/lang.test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";
import { openGame, started } from "./harness.mjs";

before(h.setUp);
after(h.tearDown);

// A page whose browser asks for `languages`, first to last.
async function openIn(languages, query = "clock=test") {
  const game = await openGame({
    query,
    contextOptions: { locale: languages[0] },
    init: `Object.defineProperty(Navigator.prototype, "languages", { get: () => ${JSON.stringify(languages)} });`,
  });
  return game;
}

// The packages the page fetched, below their density's folder.
async function packages(game) {
  const urls = await game.page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name));
  return urls.map((u) => new URL(u).pathname.match(/packages\/[12]x\/(.*)$/)).filter(Boolean).map((m) => m[1]);
}

async function words(game) {
  return game.page.evaluate(() => ({
    lang: document.documentElement.lang,
    dir: getComputedStyle(document.body).direction,
    title: document.title,
    loading: document.querySelector("#loading h1").textContent,
    retry: document.getElementById("retry").textContent,
    thanks: document.querySelector("#thanks h1").textContent,
  }));
}

test("the first of the browser's languages that the game speaks, matched by its language", async () => {
  const cases = [
    [["pt-BR", "en-US"], "", "pt", "Jantar de peru"],
    [["sw-KE", "de-AT", "fr"], "", "de", "Truthahn-Essen"],
    [["tlh", "sw"], "", "en", "Turkey Dinner"],
    [["fr-CA"], "&lang=ja", "ja", "ターキーディナー"],
    [["fr-CA"], "&lang=xx", "fr", "Dîner de dinde"],  // a language the game does not speak is passed over
  ];
  for (const [languages, query, want, title] of cases) {
    const game = await openIn(languages, "clock=test" + query);
    await started(game);
    const w = await words(game);
    assert.equal(w.lang, want, `${languages} ${query}`);
    assert.equal(w.title, title);
    assert.equal(w.loading, title);
    assert.equal(w.dir, "ltr");
    // The game's package of that language only; the shell has no words.
    const wantPackage = want === "en" ? "game.tdm" : `${want}/game.tdm`;
    const fetched = await packages(game);
    assert.deepEqual(fetched.filter((p) => p.endsWith("game.tdm")), [wantPackage], `${want}: ${fetched}`);
    assert.deepEqual(game.errors, []);
    await game.ctx.close();
  }
});

test("?lang=ar: the page's words in Arabic, right to left, and the game's lines as in English", async () => {
  const arabic = await openIn(["en-GB"], "clock=test&lang=ar");
  const english = await openIn(["en-GB"]);
  for (const game of [arabic, english]) {
    await started(game);
    await game.page.evaluate((t) => turkeyDinner.advance(t), 2500);
  }
  const w = await words(arabic);
  assert.deepEqual(w, { lang: "ar", dir: "rtl", title: "عشاء الديك الرومي", loading: "عشاء الديك الرومي",
                        retry: "حاول مجددًا", thanks: "شكرًا على اللعب!" });
  assert.deepEqual((await packages(arabic)).filter((p) => p.endsWith("game.tdm")), ["ar/game.tdm"]);
  assert.deepEqual(arabic.lines, english.lines);
  assert.ok(arabic.lines.includes("trace Game Loaded!"));
  // The screens run right to left, their buttons too.
  const goodbye = await arabic.page.evaluate(() => {
    const thanks = document.getElementById("thanks");
    thanks.hidden = false;
    return getComputedStyle(document.getElementById("again")).direction;
  });
  assert.equal(goodbye, "rtl");
  for (const game of [arabic, english]) await game.ctx.close();
});
