// ESLint over the page's scripts and the browser tests (the web preset's `web_lint` test):
//   npx eslint backends/web/page tests/web
"use strict";
const js = require("@eslint/js");
const globals = require("globals");

module.exports = [
  { ignores: ["build*/", "**/node_modules/"] },
  js.configs.recommended,
  // The page's modules; the AudioWorklet's and the service worker's scopes have their own names.
  {
    files: ["backends/web/page/**/*.js"],
    ignores: ["backends/web/page/worklet.js", "backends/web/page/sw.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  { files: ["backends/web/page/worklet.js"], languageOptions: { sourceType: "module", globals: globals.audioWorklet } },
  { files: ["backends/web/page/sw.js"], languageOptions: { sourceType: "script", globals: globals.serviceworker } },
  { files: ["eslint.config.js"], languageOptions: { sourceType: "commonjs", globals: globals.node } },
  {
    // The functions the tests run inside the page read its hooks for tests.
    files: ["tests/web/**/*.mjs"],
    languageOptions: {
      globals: { ...globals.node, ...globals.browser, turkeyDinner: "readonly", tdLoader: "readonly", takeConsole: "readonly",
                 tdRenderer: "readonly" },
    },
  },
  {
    files: ["tests/web/engines/console-hook.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
];
