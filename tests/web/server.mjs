// A static server for the browser test on 127.0.0.1: the build folder as it would be
// hosted (with byte ranges), with switches that make chosen paths answer 404 (a missing
// package), stand in other contents for a file (a new build), drop every connection
// (`offline`: true, or "after index.html"), or break a path's answers (`faults`), and a count
// of the bytes each path sent. With `hook` (a script's path), a page asked for with
// ?console-hook has that script first, as /__console-hook.js (the WebKit run reads the
// console through it); the page the service worker keeps is always the build's own.
// `headers` go with every file (a Content-Security-Policy, say).
// Faults, each on every answer for its path until taken away:
//   "cut"   half of the answer's bytes, then the connection closes
//   "flip"  64 bytes in the middle of the file turned over ("flip-head": its first 64)
//   "stall" half of the answer's bytes, then nothing more on an open connection
//   "drop"  the connection closes before an answer
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".tdm": "application/octet-stream",
};

function flipped(body, at) {
  const out = Buffer.from(body);
  for (let i = at; i < Math.min(at + 64, out.length); ++i) out[i] ^= 0xff;
  return out;
}

export async function startServer(root, { hook = null, headers: extra = {} } = {}) {
  const state = { missing: new Set(), sent: new Map(), offline: false, override: {}, faults: new Map() };
  const stalled = new Set();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, "");
    if (rel === "" || rel.endsWith("/")) rel += "index.html";
    const fault = state.faults.get(rel);
    if (state.offline === true || (state.offline === "after index.html" && rel !== "index.html") || fault === "drop")
      return req.socket.destroy();
    if (hook && rel === "__console-hook.js") {
      res.writeHead(200, { "Content-Type": "text/javascript", "Cache-Control": "no-cache" });
      return res.end(fs.readFileSync(hook));
    }
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || state.missing.has(rel) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      return res.end("not found");
    }
    let body = rel in state.override ? Buffer.from(state.override[rel]) : fs.readFileSync(file);
    if (hook && rel === "index.html" && url.searchParams.has("console-hook"))
      body = Buffer.from(String(body).replace("<head>", '<head><script src="__console-hook.js"></script>'));
    if (fault === "flip") body = flipped(body, body.length >> 1);
    if (fault === "flip-head") body = flipped(body, 0);
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                      "Accept-Ranges": "bytes" };
    let status = 200, from = 0;
    const range = /^bytes=(\d+)-$/.exec(req.headers.range || "");
    if (range && Number(range[1]) < body.length) {
      status = 206;
      from = Number(range[1]);
      headers["Content-Range"] = `bytes ${from}-${body.length - 1}/${body.length}`;
    }
    const part = body.subarray(from);
    res.writeHead(status, { ...headers, "Content-Length": part.length, ...extra });
    const count = (n) => state.sent.set(rel, (state.sent.get(rel) || 0) + n);
    if (fault === "cut" || fault === "stall") {
      const half = part.subarray(0, part.length >> 1);
      count(half.length);
      res.write(half);
      // The cut comes a moment after the bytes, as a network's would: they reach the page.
      if (fault === "cut") setTimeout(() => res.socket.destroy(), 30);
      else stalled.add(res.socket);
      return;
    }
    count(part.length);
    res.end(part);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  const close = () => {
    for (const s of stalled) s.destroy();
    server.closeAllConnections?.();
    return new Promise((ok) => server.close(ok));
  };
  return { url: `http://127.0.0.1:${port}/`, state, close };
}
