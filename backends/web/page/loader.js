// The page's files until the game runs: one progress bar over every byte up to the game
// package, every file checked against the build's sizes and SHA-256 hashes (index.html holds
// them), a stalled download (no byte for 10 s) aborted and tried again with a back-off, and for
// every failure the friendly message whose "Try again" fetches again only what failed. The
// reason of a failure goes to the console. The scripts come as script elements with their
// hashes (no inline script, for a strict Content-Security-Policy); where this file itself does
// not come, index.html shows its own message after a while. The page's module (page.js)
// imports what this one exports.
import { DEFAULT_LANGUAGE, WORDS } from "./words.js";

export const loader = (() => {
  const $ = (id) => document.getElementById(id);
  const BUILD = JSON.parse($("build").textContent);  // { shell, game, files: { path: [size, sha256] } }
  // The engine (emscripten's classic script), then the page's module, which starts it.
  const SCRIPTS = ["td.js", "page.js"];
  const isModule = (path) => path === "page.js";
  const ATTEMPTS = 3, BACKOFF_MS = 250;
  // ?stall-ms= shortens the stall time for the browser test; nothing lengthens it.
  const stallMs = Math.min(10000, Math.max(50, Number(new URLSearchParams(location.search).get("stall-ms")) || 10000));
  const files = new Map();  // path -> { loaded, chunks, bytes, promise, listeners }
  const waiting = [];       // downloads that wait for "Try again"
  let density = 0, shown = 0, reloadOnRetry = false, booting = true, failedShown = false;
  // A new build's service worker that takes over while this page loads serves that build's
  // files: a file that then fails its hash needs this page started over, not fetched again.
  const sw = navigator.serviceWorker, controlled = !!(sw && sw.controller);
  let otherBuild = false;
  // A page started over after the engine refused what it was given fetches past the browser's
  // cache, which may hold the damaged copy.
  const storage = (() => { try { return window.sessionStorage; } catch { return null; } })();
  const fresh = !!storage && storage.getItem("td-fresh") === "1";
  if (fresh) storage.removeItem("td-fresh");
  if (sw) sw.addEventListener("controllerchange", () => { otherBuild = controlled; });

  // The language of the page's words and of the game's: ?lang= when the game speaks it, else
  // the first of the browser's languages that it speaks, matched by language ("pt-BR" is pt),
  // else the build's default. Its game package is in a folder of its own.
  const LANG = (() => {
    for (const tag of [new URLSearchParams(location.search).get("lang"), ...(navigator.languages || [navigator.language])]) {
      const code = String(tag || "").toLowerCase().match(/^[a-z]+/);
      if (code && Object.hasOwn(WORDS, code[0])) return code[0];
    }
    return DEFAULT_LANGUAGE;
  })();
  const GAME = LANG === "en" ? BUILD.game : `${LANG}/${BUILD.game}`;
  // The page's own words and direction: right to left for Arabic.
  document.documentElement.lang = LANG;
  document.documentElement.dir = WORDS[LANG].dir;
  for (const el of document.querySelectorAll("[data-word]")) el.textContent = WORDS[LANG].words[el.dataset.word];
  for (const el of document.querySelectorAll("[data-word-label]"))
    el.setAttribute("aria-label", WORDS[LANG].words[el.dataset.wordLabel]);

  const sizeOf = (path) => (BUILD.files[path] || [0])[0];
  const packagePath = (d, name) => `packages/${d}x/${name}`;

  // The bar's files: the scripts, the engine, and the shell and game packages of the screen's
  // density; until that is known, the larger of the two.
  function bar() {
    let loaded = 0, total = 0, all = true;
    const count = (path) => {
      const f = files.get(path), size = sizeOf(path);
      total += size;
      loaded += f ? Math.min(f.loaded, size) : 0;
      if (!f || !f.bytes) all = false;
    };
    for (const path of [...SCRIPTS, "td.wasm"]) count(path);
    for (const name of [BUILD.shell, GAME]) {
      if (density) count(packagePath(density, name));
      else {
        total += Math.max(sizeOf(packagePath(1, name)), sizeOf(packagePath(2, name)));
        all = false;
      }
    }
    // It never goes back (a download begun again) and reaches its end only with every byte in.
    shown = Math.max(shown, all ? 1 : Math.min(0.99, total ? loaded / total : 0));
    $("bar").style.width = (100 * shown).toFixed(1) + "%";
  }

  function showScreen(id) {
    for (const el of document.querySelectorAll(".screen")) el.hidden = el.id !== id;
  }

  // The child sees the message; `why` is for the console. With `reload`, "Try again" starts
  // the page over (the engine cannot take the same package twice).
  function fail(why, { reload = false } = {}) {
    console.warn("turkey-dinner: " + why);
    if (reload) reloadOnRetry = true;
    failedShown = true;
    showScreen("error");
  }

  function retry() {
    if (reloadOnRetry) {
      try { storage.setItem("td-fresh", "1"); } catch { /* the reload revalidates only */ }
      return location.reload();
    }
    failedShown = false;
    showScreen("loading");
    for (const go of waiting.splice(0)) go();
  }

  function concat(chunks, length) {
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes;
  }

  async function digest(bytes) {
    const d = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // One request for the rest of `path`: a range after the bytes already here, each chunk
  // restarting the stall timer. Throws with the reason when it fails.
  async function attempt(path, f, windowMs) {
    const ctl = new AbortController();
    let timer = 0;
    const arm = () => { clearTimeout(timer); timer = setTimeout(() => ctl.abort(), windowMs); };
    arm();
    try {
      const headers = f.loaded ? { Range: `bytes=${f.loaded}-` } : {};
      if (f.loaded && f.validator) headers["If-Range"] = f.validator;
      const res = await fetch(path, { signal: ctl.signal, headers, cache: f.bypass || fresh ? "reload" : "default" });
      if (res.status === 206 && f.loaded && (res.headers.get("Content-Range") || "").startsWith(`bytes ${f.loaded}-`)) {
        // The rest, after what arrived before.
      } else if (res.status === 200) {
        f.chunks = [];
        f.loaded = 0;
        f.validator = res.headers.get("ETag") || res.headers.get("Last-Modified");
      } else {
        f.chunks = [];
        f.loaded = 0;
        const e = new Error(`${path}: ${res.status} ${res.statusText}`);
        e.final = res.status >= 400 && res.status < 500 && res.status !== 408 && res.status !== 416;
        throw e;
      }
      const size = sizeOf(path);
      for (const reader = res.body.getReader(); ;) {
        const { done, value } = await reader.read();
        if (done) break;
        arm();
        f.chunks.push(value);
        f.loaded += value.length;
        for (const l of f.listeners) l(f.loaded, size);
        bar();
        if (size && f.loaded > size) {
          f.chunks = [];
          f.loaded = 0;
          throw new Error(`${path}: longer than the build's ${size} bytes`);
        }
      }
      if (size && f.loaded < size) throw new Error(`${path}: cut at ${f.loaded} of ${size} bytes`);
    } catch (e) {
      if (ctl.signal.aborted) throw new Error(`${path}: stalled, no byte for ${windowMs} ms`);
      if (!e.message.startsWith(path)) throw new Error(`${path}: ${e.message}`);
      throw e;
    } finally {
      clearTimeout(timer);
    }
  }

  // Fetches `path` until it is whole and the build's, trying again by itself a few times
  // (the tries after a stall wait a quarter as long for a byte, so that a failure shows
  // within 16 s of the last byte); then either waits for "Try again" (`park`) or gives up.
  async function download(path, f, park) {
    const sha = (BUILD.files[path] || [])[1];
    for (let tries = 0; ;) {
      let why;
      try {
        await attempt(path, f, tries ? stallMs / 4 : stallMs);
        const bytes = concat(f.chunks, f.loaded);
        const got = sha && window.crypto && crypto.subtle ? await digest(bytes) : sha;
        if (got === sha || !sha) {
          f.bytes = bytes;
          f.chunks = [];
          bar();
          return bytes;
        }
        // Damaged, or another build's: all of it again, past any cache.
        why = `${path}: damaged (its SHA-256 is not the build's)`;
        if (otherBuild) reloadOnRetry = true;
        f.chunks = [];
        f.loaded = 0;
        f.bypass = true;
        tries = Math.max(tries, ATTEMPTS - 2);
      } catch (e) {
        why = e.message;
        if (e.final) tries = ATTEMPTS;
      }
      if (++tries < ATTEMPTS) {
        console.info(`turkey-dinner: ${why}; trying again`);
        await new Promise((ok) => setTimeout(ok, BACKOFF_MS * 2 ** (tries - 1)));
        continue;
      }
      if (!park) throw new Error(why);
      fail(why);
      await new Promise((ok) => waiting.push(ok));
      tries = 0;
    }
  }

  // The whole of `path`, checked; the same download for every caller. `onProgress(loaded,
  // total)` hears each chunk. Files the app must have wait for "Try again" when they fail;
  // others (`park: false`) reject.
  function get(path, { onProgress = null, park = true } = {}) {
    let f = files.get(path);
    if (!f) {
      f = { loaded: 0, chunks: [], bytes: null, listeners: new Set(), bypass: false };
      // A file given up on is asked for afresh the next time.
      f.promise = download(path, f, park).catch((e) => { files.delete(path); throw e; });
      files.set(path, f);
    }
    if (onProgress && !f.bytes) f.listeners.add(onProgress);
    return f.promise;
  }

  // Runs the script `path`, checked by the browser against the build's hash; a failed one is
  // asked for again (past any cache) a few times, then waits for "Try again".
  async function runScript(path) {
    const integrity = integrityOf(path);
    for (let tries = 0, n = 0; ; ++n) {
      const ran = await new Promise((ok) => {
        const s = document.createElement("script");
        if (isModule(path)) s.type = "module";
        s.src = n ? `${path}?again=${n}` : path;
        s.integrity = integrity;
        s.onload = () => ok(true);
        s.onerror = () => { s.remove(); ok(false); };
        document.body.appendChild(s);
      });
      if (ran) {
        files.set(path, { loaded: sizeOf(path), bytes: true, listeners: new Set() });
        bar();
        return;
      }
      const why = `${path}: did not load, or is not the build's`;
      if (++tries < ATTEMPTS) {
        console.info(`turkey-dinner: ${why}; trying again`);
        await new Promise((ok) => setTimeout(ok, BACKOFF_MS * 2 ** (tries - 1)));
        continue;
      }
      fail(why);
      await new Promise((ok) => waiting.push(ok));
      tries = 0;
    }
  }

  function integrityOf(path) {
    const hex = BUILD.files[path][1];
    return "sha256-" + btoa(String.fromCharCode(...hex.match(/../g).map((h) => parseInt(h, 16))));
  }

  // The scripts in order while the engine arrives (all of them asked for at once, to run one
  // after another); then this page's own message takes over from the one index.html shows
  // when nothing comes.
  async function boot() {
    get("td.wasm");
    for (const path of SCRIPTS) {
      const link = document.createElement("link");
      const kind = isModule(path) ? { rel: "modulepreload" } : { rel: "preload", as: "script" };
      Object.assign(link, { ...kind, href: path, integrity: integrityOf(path) });
      document.head.appendChild(link);
    }
    for (const path of SCRIPTS) await runScript(path);
    $("stuck").remove();
  }

  $("retry").addEventListener("click", retry);
  // Until the game package is in, an error anywhere is a failure to load.
  window.addEventListener("error", (e) => { if (booting) fail(`the page did not start: ${e.message}`, { reload: true }); });
  bar();
  boot();

  const api = {
    stallMs, get, fail, files, lang: LANG,
    // The screen's density is known: the bar counts its packages, which start to arrive.
    setDensity(d) {
      density = d;
      for (const name of [BUILD.shell, GAME]) get(packagePath(d, name));
      bar();
    },
    isBuildPackage: (path) => path === packagePath(density, BUILD.shell) || path === packagePath(density, GAME),
    isGame: (path) => path === packagePath(density, GAME),
    // The game package is in: the bar goes.
    finished() {
      booting = false;
      if (!failedShown) $("loading").hidden = true;
    },
  };
  window.tdLoader = api;  // for the browser test
  return api;
})();
