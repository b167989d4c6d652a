// Debian's firefox-esr through puppeteer-core over WebDriver BiDi. Under a display (Xvfb in
// the test command) it draws with WebGL 2; headless it has no WebGL at all.
import puppeteer from "puppeteer-core";

export async function launchFirefox({ viewport, onConsole, env = {} }) {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: process.env.TD_FIREFOX || "/usr/bin/firefox-esr",
    headless: !process.env.DISPLAY, env: { ...process.env, ...env },
    // Sound may start on the first click, as a user's; nothing of the browser's own calls out.
    extraPrefsFirefox: { "media.autoplay.default": 0, "media.autoplay.blocking_policy": 0,
                         "app.update.enabled": false, "browser.shell.checkDefaultBrowser": false },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport(viewport);
  page.on("console", (m) => onConsole({ type: { warning: "warn" }[m.type()] || m.type(), text: m.text() }));
  page.on("pageerror", (e) => onConsole({ type: "error", text: String(e) }));
  return {
    name: "firefox",
    version: await browser.version(),
    page: {
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      screenshot: async () => Buffer.from(await page.screenshot()),
      mouse: page.mouse,
    },
    close: () => browser.close(),
  };
}
