// The offline copy of the game: this build's files in a cache of their own, served before
// the network; a new build (a new version below) fills its own cache, takes over, and drops
// the old one. Only a file whose SHA-256 is the build's is kept or served: a damaged copy in
// the cache is fetched again, and a damaged download is answered with an error. The build
// (MakeSite.cmake) minifies this file with the version and the hashes put in.
/* global TD_VERSION, TD_HASHES -- the build's */
"use strict";
const CACHE = "turkey-dinner-" + TD_VERSION;
const HASHES = TD_HASHES;  // path -> SHA-256
// The page keeps the packages of its screen's density only (sw.js?density=1 or 2), and of
// the languages' folders only its own (&lang=es; English is the folder itself).
const ASKED = new URL(self.location).searchParams;
const OTHER = ASKED.get("density") === "1" ? "packages/2x/" : "packages/1x/";
const inLanguage = (f) => { const m = f.match(/^packages\/[12]x\/([^/]+)\//); return !m || m[1] === ASKED.get("lang"); };
const FILES = Object.keys(HASHES).filter((f) => !f.startsWith(OTHER) && inLanguage(f));
const SCOPE = new URL("./", self.location).pathname;

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The build's copy of `path` from the network, or null. `mode` as fetch's cache option.
async function fetchChecked(path, mode) {
  const res = await fetch(new Request(path, { cache: mode }));
  if (!res.ok) return null;
  const body = await res.arrayBuffer();
  if (await sha256(body) !== HASHES[path]) return null;
  return new Response(body, { status: 200, statusText: "OK", headers: res.headers });
}

// Every file checked into the new cache, or no new copy at all: the old build's stays.
self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => Promise.all(FILES.map(async (f) => {
    // Revalidated, not fetched again: what the page has just loaded costs a "not modified";
    // a copy that fails the hash is fetched past the browser's cache.
    const res = await fetchChecked(f, "no-cache") || await fetchChecked(f, "reload");
    if (!res) throw new Error(f + ": not this build's file");
    await c.put(f, res);
  }))).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("turkey-dinner-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A copy from the cache when it is still the build's; otherwise fetched again and kept.
async function serve(path) {
  const c = await caches.open(CACHE);
  const hit = await c.match(path);
  if (hit) {
    const body = await hit.arrayBuffer();
    if (await sha256(body) === HASHES[path]) return new Response(body, { status: 200, statusText: "OK", headers: hit.headers });
    await c.delete(path);
  }
  let res = null;
  try {
    res = await fetchChecked(path, "reload");
  } catch {
    return Response.error();
  }
  if (!res) return new Response("not this build's file", { status: 502, statusText: "Damaged copy" });
  await c.put(path, res.clone());
  return res;
}

self.addEventListener("fetch", (e) => {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== "GET" || url.origin !== location.origin) return;
  const path = req.mode === "navigate" && url.pathname === SCOPE ? "index.html" : url.pathname.slice(SCOPE.length);
  if (!url.pathname.startsWith(SCOPE) || !FILES.includes(path)) return;
  e.respondWith(serve(path));
});
