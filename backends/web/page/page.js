// The page around the game: the engine and its packages through the page's loader (index.html),
// the animation-frame loop, pointer, keys and visibility into the runtime, sound, the house
// ads, and the messages a page needs (no WebAssembly, the goodbye screen).
import { AudioOut } from "./audio.js";
import { KEY_BACK, KEY_MENU, LAYOUT_STAGE, QUAD_FLOATS } from "./constants.js";
import { loader } from "./loader.js";
import { PublisherAds } from "./publisher.js";
import { AdCanvas, createRenderer } from "./renderer.js";
/* global createTurkeyDinner -- td.js's, a classic script the loader runs before this one */

const $ = (id) => document.getElementById(id);

function showMessage(id) {
  for (const el of document.querySelectorAll(".screen")) el.hidden = el.id !== id;
}

// Calls `use` with a copy of each of `texts` in the module's memory, as UTF-8 ending in a
// zero byte, and frees them after.
function withStrings(M, texts, use) {
  const encoder = new TextEncoder();
  const copies = texts.map((text) => {
    const bytes = encoder.encode(text), p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    M.HEAPU8[p + bytes.length] = 0;
    return p;
  });
  try {
    return use(...copies);
  } finally {
    for (const p of copies) M._free(p);
  }
}

class Page {
  constructor() {
    this.params = new URLSearchParams(location.search);
    this.renderer = createRenderer($("game"), this.params.get("renderer"));
    this.canvas = this.renderer.canvas;
    this.ads = new AdCanvas($("ads"));
    this.audio = new AudioOut();
    // The host page's ad network, given before the page's scripts ran (see the README).
    this.publisher = window.turkeyDinnerAds ? new PublisherAds(window.turkeyDinnerAds, this) : null;
    this.bannerCss = null;
    this.pointerId = null;
    this.redraw = true;
    this.quads = 0;
    this.testClock = this.params.get("clock") === "test";
    this.testTime = 0;
    document.documentElement.dataset.renderer = this.renderer.kind;
  }

  // Services for the C++ side (backends/web/Js.cpp).
  trace(text) { console.log(text); }
  warn(text) { console.warn("turkey-dinner: " + text); }
  // A package the app needs was refused; the reason came through warn().
  appFailed() { loader.fail("the app cannot go on without a package it was refused", { reload: true }); }
  line(text) { console.debug(text); }
  open(address) {
    // With noopener the browser hands back no window, and a popup blocker returns null the
    // same way: only a throw (a sandboxed frame's, say) counts as a failure.
    try {
      window.open(address, "_blank", "noopener,noreferrer");
      return true;
    } catch (e) {
      console.warn(`turkey-dinner: cannot open ${address}: ${(e && e.message) || e}`);
      return false;
    }
  }
  quit() {
    this.stopped = true;
    showMessage("thanks");
  }

  // Fetches a package for request `id`, telling the runtime of each chunk. The shell and the
  // game package are the loader's, which waits for "Try again" when they fail; the runtime
  // hears of the failure of any other module, which the app may ignore.
  async fetchPackage(id, url) {
    const M = this.module, base = new URL(".", location.href).href;
    const path = url.startsWith(base) ? url.slice(base.length) : url;
    let bytes;
    try {
      bytes = await loader.get(path, { onProgress: (loaded, total) => M._td_package_progress(id, loaded, total),
                                       park: loader.isBuildPackage(path) });
    } catch (e) {
      console.warn("turkey-dinner: " + e.message);
      withStrings(M, [String(e.message)], (why) => M._td_package_failed(id, why));
      return;
    }
    const ptr = M._malloc(Math.max(bytes.length, 1));
    M.HEAPU8.set(bytes, ptr);
    M._td_package_done(id, ptr, bytes.length);
    if (!this.shellIn) {
      this.shellIn = true;
      this.step();  // the app's time starts now, as it arrived (see away)
    }
    if (loader.isGame(path)) {
      loader.finished();
      this.keepOffline();
    }
  }

  async start() {
    const wasmBinary = (await loader.get("td.wasm")).buffer;
    // A failing engine's words ("Aborted(...)") are for the console; the child sees the message.
    const failed = (what) => loader.fail(`the engine stopped: ${what}`, { reload: true });
    this.module = await createTurkeyDinner({ wasmBinary, page: this, onAbort: failed,
                                            print: (t) => console.log(t), printErr: (t) => console.warn(t) });
    const M = this.module;
    this.bindInput();
    this.resize();
    // Only the pictures of the density the stage is drawn at, in packages made light to fetch.
    this.density = M._td_picture_density(this.canvas.width, this.canvas.height);
    loader.setDensity(this.density);
    const folder = new URL(`packages/${this.density}x/`, location.href).href;
    // ?grown-up-check=on puts the check in front of links in a build made without it (the
    // browser test's way to it); nothing in the address turns it off.
    const check = this.params.get("grown-up-check") === "on" ? 1 : 0;
    withStrings(M, [folder, loader.lang], (packages, lang) =>
      M._td_start(packages, this.renderer.maxPage, check, this.publisher ? 1 : 0, lang));
    this.started = true;
    this.resize();
    // The canvas can change size with no resize of the window (the safe area's insets, say).
    if (window.ResizeObserver) new ResizeObserver(() => this.resize()).observe(this.canvas);
    this.away();
    this.audio.onRunning = (on) => M._td_audio_output(on ? 1 : 0);
    requestAnimationFrame((t) => this.frame(t));
  }

  // The offline copy, once the game module is here: made then, it takes nothing from the
  // download the child is waiting for, and it keeps this screen's density only.
  keepOffline() {
    if (this.offline || !("serviceWorker" in navigator) || location.protocol === "file:") return;
    this.offline = true;
    navigator.serviceWorker.register(`sw.js?density=${this.density}&lang=${loader.lang}`)
      .catch((e) => console.debug("no offline copy: " + e.message));
  }

  // A phone or tablet gets the whole screen with its first touch, where the browser allows it
  // (a portal's iframe does with allow="fullscreen"). Once the screen has been left other than
  // by Alt+Enter (a parent's swipe, the system), touches no longer ask. Alt+Enter toggles it.
  fullscreen(on) {
    const el = document.documentElement, d = document;
    const shown = () => d.fullscreenElement || d.webkitFullscreenElement;
    if (!this.watchingFullscreen) {
      this.watchingFullscreen = true;
      const changed = () => {
        if (this.wasFullscreen && !shown() && !this.leaving) this.userLeft = true;
        this.wasFullscreen = !!shown();
        this.leaving = false;
      };
      d.addEventListener("fullscreenchange", changed);
      d.addEventListener("webkitfullscreenchange", changed);
    }
    const ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (on && !shown() && !this.userLeft && ask && (d.fullscreenEnabled || d.webkitFullscreenEnabled)) {
      Promise.resolve(ask.call(el, { navigationUI: "hide" })).catch((e) => console.info("no fullscreen: " + e.message));
    } else if (!on && shown()) {
      this.leaving = true;  // left by the key: a later touch may ask again
      Promise.resolve((d.exitFullscreen || d.webkitExitFullscreen).call(d)).catch(() => {});
    }
  }

  // The canvas fills the window in device pixels; the runtime lays out the strip and stage.
  resize() {
    const r = this.canvas.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(r.width * dpr)), h = Math.max(1, Math.round(r.height * dpr));
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    this.ads.resize(w, h);
    if (this.module && this.started) {
      if (this.bannerCss !== null) this.module._td_banner_height(Math.round(this.bannerCss * dpr));
      this.module._td_resize(w, h);
    }
  }

  // Hidden, or a phone held upright (the page asks to turn it): the game's time stands still
  // and its sound waits, so nothing happens unseen and nothing jumps on return.
  away() {
    const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)").matches;
    $("turn").hidden = !upright;
    const away = document.hidden || upright;
    if (away === this.wasAway) return;
    this.wasAway = away;
    this.module._td_set_hidden(away ? 1 : 0, this.now());
    this.audio.setHidden(away);
    // The app's first frame stamps its start: it runs as soon as the app may start (its
    // package in, the page in sight), never at whichever animation frame comes next. With the
    // test's clock the test may have moved the time before that frame, and the app would
    // start late by that much.
    if (!away) this.step();
  }

  stage() {
    const at = (i) => this.module._td_layout(LAYOUT_STAGE + i);
    return { x: at(0), y: at(1), w: at(2), h: at(3) };
  }

  // The page's time; with ?clock=test the browser test moves it (advance below), so that the
  // page plays exactly what the headless player plays for the same input.
  now() { return this.testClock ? this.testTime : performance.now(); }

  advance(ms) {
    // In steps of a few frames: the runtime skips ahead after a stall, and this is none.
    while (this.testTime < ms) {
      this.testTime = Math.min(ms, this.testTime + 100);
      this.step();
    }
    this.step();
  }

  frame() {
    if (this.stopped) return;
    requestAnimationFrame((t) => this.frame(t));
    this.step();
  }

  // The ad network's banner is `css` CSS pixels tall: the strip above the stage is too.
  bannerHeight(css) {
    this.bannerCss = css;
    this.module._td_banner_height(Math.round(css * (window.devicePixelRatio || 1)));
  }

  step() {
    if (this.stopped) return;
    const M = this.module;
    if (this.publisher) this.publisher.watch(this.now());
    const n = M._td_frame(this.now());
    if (this.stopped) return;
    if (n >= 0) {
      this.quads = n;
      const q = M.HEAPF32.subarray(M._td_quads() >> 2, (M._td_quads() >> 2) + n * QUAD_FLOATS);
      this.renderer.draw(q, n, this.stage());
      if (!this.drawn) this.firstFrameAt = performance.now();  // since navigation began
      this.drawn = (this.drawn || 0) + 1;
      document.documentElement.dataset.frames = this.drawn;
    }
    this.canvas.style.cursor = M._td_pointer_visible() ? "default" : "none";
    this.audio.watch(performance.now());
    if (this.audio.running) {
      const frames = M._td_audio_pump(this.audio.pending());
      if (frames > 0 || M._td_audio_clear()) {
        const at = M._td_audio() >> 1;
        this.audio.play(M.HEAP16.subarray(at, at + frames * 2), frames, M._td_audio_clear() !== 0);
      }
    }
  }

  // Stage pixels of a pointer event: device pixels of the canvas.
  at(e) {
    const r = this.canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * (this.canvas.width / r.width), (e.clientY - r.top) * (this.canvas.height / r.height)];
  }

  bindInput() {
    const M = this.module, c = this.canvas;
    // Mouse, touch and pen are one pointer: the first contact that starts on the stage (or on
    // an advertisement over the page), until it lifts. A thumb resting on a bar or the banner
    // strip never holds it, so the finger that plays is followed; further fingers on the stage
    // are left alone. The runtime is told inside the browser's handler, so an address opened
    // on a release counts as the user's gesture.
    c.addEventListener("pointerdown", (e) => {
      this.audio.start();
      if (e.pointerType === "touch") this.fullscreen(true);
      if (e.pointerType === "mouse" && e.button !== 0) return;
      if (this.pointerId !== null && this.pointerId !== e.pointerId) return;
      if (!M._td_pointer_down(...this.at(e))) return;  // beside the stage: nobody's
      this.pointerId = e.pointerId;
      e.preventDefault();
    });
    c.addEventListener("pointermove", (e) => {
      // A mouse or pen hovering moves the pointer too; a touch only while it holds it.
      const hovering = this.pointerId === null && e.pointerType !== "touch";
      if (e.pointerId === this.pointerId || hovering) M._td_pointer_move(...this.at(e));
    });
    const release = (e) => {
      if (e.pointerId !== this.pointerId) return;
      this.pointerId = null;
      if (e.pointerType === "mouse" && e.button !== 0) return;
      M._td_pointer_up(...this.at(e));
    };
    c.addEventListener("pointerup", release);
    // The browser or the system took the touch: the pointer has left, nothing was released.
    c.addEventListener("pointercancel", (e) => {
      if (e.pointerId !== this.pointerId) return;
      this.pointerId = null;
      M._td_pointer_leave();
    });
    c.addEventListener("pointerleave", (e) => {
      if (e.pointerType === "mouse" && this.pointerId === null) M._td_pointer_leave();
    });
    for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"])
      document.addEventListener(type, (e) => e.preventDefault());
    document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

    window.addEventListener("keydown", (e) => {
      this.audio.start();
      if (e.key === "Enter" && e.altKey) {  // as in the window
        e.preventDefault();
        if (!e.repeat) this.fullscreen(!document.fullscreenElement);
        return;
      }
      let code = 0;
      if (e.key === "Escape" || e.key === "GoBack" || e.key === "BrowserBack") code = KEY_BACK;
      else if (e.key === "ContextMenu") code = KEY_MENU;
      else if (/^[a-zA-Z]$/.test(e.key) && !e.ctrlKey && !e.metaKey && !e.altKey) code = e.key.toUpperCase().charCodeAt(0);
      if (!code || e.repeat) return;
      e.preventDefault();
      M._td_key(code);
    });
    // The browser's back gesture is the device's Back key: it stays on the page.
    history.pushState({ game: true }, "");
    window.addEventListener("popstate", () => {
      M._td_key(KEY_BACK);
      history.pushState({ game: true }, "");
    });

    // The system's "reduce motion": our idle and celebration motions hold still meanwhile.
    const calm = window.matchMedia("(prefers-reduced-motion: reduce)");
    M._td_calm_motion(calm.matches ? 1 : 0);
    calm.addEventListener("change", () => M._td_calm_motion(calm.matches ? 1 : 0));

    document.addEventListener("visibilitychange", () => this.away());
    window.addEventListener("resize", () => { this.resize(); this.away(); });
    if (window.visualViewport) window.visualViewport.addEventListener("resize", () => this.resize());

    $("again").addEventListener("click", () => location.reload());

    c.addEventListener("webglcontextlost", (e) => { e.preventDefault(); });
    c.addEventListener("webglcontextrestored", () => {
      this.renderer.setUp();
      M._td_textures_lost();
    });
  }
}

function boot() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    showMessage("nowasm");
    return;
  }
  const page = new Page();
  window.turkeyDinner = page;  // for the browser test
  page.start().catch((e) => loader.fail(`the game did not start: ${e.message}`, { reload: true }));
}

boot();
