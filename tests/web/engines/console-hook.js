// Put first in the page by the test server for the WebKit run (WebDriver has no console):
// every console line and uncaught error is kept until the test reads it (takeConsole()).
"use strict";
(() => {
  let kept = [];
  for (const type of ["log", "debug", "info", "warn", "error"]) {
    const original = console[type].bind(console);
    console[type] = (...args) => {
      kept.push({ type, text: args.map(String).join(" ") });
      original(...args);
    };
  }
  window.addEventListener("error", (e) => kept.push({ type: "error", text: String(e.error || e.message) }));
  window.addEventListener("unhandledrejection", (e) => kept.push({ type: "error", text: "unhandled: " + String(e.reason) }));
  window.takeConsole = () => {
    const out = kept;
    kept = [];
    return out;
  };
})();
