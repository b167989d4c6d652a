// A static server for the browser test on 127.0.0.1: the build folder as it would be
// hosted, with switches that make chosen paths answer 404 (a missing package), stand in
// other contents for a file (a new build) or drop every connection (offline), and a count of
// the bytes each path sent. With `hook` (a script's path), a page asked for with
// ?console-hook has that script first, as /__console-hook.js (the WebKit run reads the
// console through it); the page the service worker keeps is always the build's own.
// `headers` go with every file (a Content-Security-Policy, say).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".tdm": "application/octet-stream",
};

export async function startServer(root, { hook = null, headers = {} } = {}) {
  const state = { missing: new Set(), sent: new Map(), offline: false, override: {} };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, "");
    if (rel === "" || rel.endsWith("/")) rel += "index.html";
    if (state.offline) return req.socket.destroy();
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
    state.sent.set(rel, (state.sent.get(rel) || 0) + body.length);
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                         "Content-Length": body.length, "Cache-Control": "no-cache", ...headers });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, state, close: () => new Promise((ok) => server.close(ok)) };
}
