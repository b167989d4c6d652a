// WebKitGTK through its WebDriver (webkit2gtk-driver's WebKitWebDriver, W3C WebDriver over
// HTTP). The few commands the engine tests need, on node's fetch: the client libraries on npm
// send their requests chunked, which this driver's server never answers. WebDriver has no
// console: the page's is read through a hook that the test server puts first in the page
// (console-hook.js), after every script the test runs in it.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";

const MINIBROWSER = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser"];

async function freePort() {
  const s = net.createServer();
  await new Promise((ok) => s.listen(0, "127.0.0.1", ok));
  const { port } = s.address();
  await new Promise((ok) => s.close(ok));
  return port;
}

export async function launchWebKit({ viewport, onConsole }) {
  const binary = process.env.TD_MINIBROWSER || MINIBROWSER.find((p) => fs.existsSync(p));
  if (!binary) throw new Error("no WebKitGTK MiniBrowser (webkit2gtk-driver's dependency) found");
  const port = await freePort();
  const driver = spawn(process.env.TD_WEBKITDRIVER || "WebKitWebDriver", [`--port=${port}`],
                       { stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const res = await fetch(base + path, { method, headers: { "Content-Type": "application/json" },
                                           body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    return json.value;
  };
  let session;
  for (let i = 0; !session; ++i) {
    try {
      session = await call("POST", "/session", { capabilities: { alwaysMatch: {
        "webkitgtk:browserOptions": { binary, args: ["--automation"] } } } });
    } catch (e) {
      if (i > 50) throw e;  // the driver is still starting: its port does not answer yet
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
  const s = `/session/${session.sessionId}`;
  const run = async (fn, arg) => {
    const r = await call("POST", s + "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${fn}).call(null, arguments[0]))
                 .then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`,
      args: [arg === undefined ? null : arg] });
    if (r && r.error) throw new Error(r.error);
    return r ? r.value : undefined;
  };
  const execute = async (fn, arg) => {
    try {
      return await run(fn, arg);
    } finally {
      for (const m of await run(() => (window.takeConsole ? takeConsole() : [])).catch(() => [])) onConsole(m);
    }
  };
  const pointer = (actions) => call("POST", s + "/actions", { actions: [
    { type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });

  // The window's outer size is what the driver sets: grow it by what the frame takes.
  await call("POST", s + "/window/rect", { width: viewport.width, height: viewport.height });
  const inner = await run(() => [innerWidth, innerHeight]);
  await call("POST", s + "/window/rect", { width: 2 * viewport.width - inner[0], height: 2 * viewport.height - inner[1] });

  const page = {
    evaluate: execute,
    // The hook comes with the test server's page when the address asks for it.
    goto: (url) => call("POST", s + "/url", { url: url + (url.includes("?") ? "&" : "?") + "console-hook" }),
    reload: () => call("POST", s + "/refresh", {}),
    screenshot: async () => Buffer.from(await call("GET", s + "/screenshot"), "base64"),
    mouse: {
      move: (x, y) => pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 }]),
      down: () => pointer([{ type: "pointerDown", button: 0 }]),
      up: () => pointer([{ type: "pointerUp", button: 0 }]),
    },
  };
  return {
    name: "webkit",
    version: session.capabilities.browserVersion,
    page,
    close: async () => {
      await call("DELETE", s).catch(() => {});
      driver.kill();
    },
  };
}
