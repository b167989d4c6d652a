// The publisher's ad network, where the host page gave one (window.turkeyDinnerAds, see the
// README): the shell's three requests go to it instead of the house ads. Whatever it does,
// the game goes on: a throw or a rejection is a request that failed, an interstitial that
// never settles is taken as gone after LIMIT_MS of the page's time, a second settling changes
// nothing, and the next request still goes out. While its interstitial is up the game's
// sound is muted and its input held (the app sees to the input).

export class PublisherAds {
  static LIMIT_MS = 60000;

  constructor(adapter, page) {
    this.adapter = adapter;
    this.page = page;
    this.showing = null;
  }

  // The adapter's method as a promise: a throw, or no such method, is a rejection.
  call(name, ...args) {
    try {
      if (typeof this.adapter[name] !== "function") throw new Error(`it has no ${name}()`);
      return Promise.resolve(this.adapter[name](...args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  warn(name, e) { console.warn(`turkey-dinner: the ad network's ${name} failed: ${(e && e.message) || e}`); }

  init(bannerUnitId) { this.call("init", bannerUnitId).catch((e) => this.warn("init", e)); }

  showBanner() {
    this.call("showBanner", { size: "adaptive", horizontal: "center", vertical: "top" }).then((height) => {
      const css = Number(height);
      if (!Number.isFinite(css) || css < 0) throw new Error(`a banner height of ${height}`);
      this.page.bannerHeight(css);
    }).catch((e) => this.warn("showBanner", e));
  }

  showInterstitial(unitId) {
    const shown = { since: this.page.now() };
    shown.gone = () => {
      if (this.showing !== shown) return;  // settled twice, or let go already
      this.showing = null;
      this.page.audio.setMuted(false);
      this.page.module._td_ad_gone();
    };
    this.showing = shown;
    this.page.audio.setMuted(true);
    this.call("showInterstitial", unitId).catch((e) => this.warn("showInterstitial", e)).then(shown.gone);
  }

  // Each frame: an interstitial whose promise never settles is let go in the end.
  watch(now) {
    if (this.showing && now - this.showing.since > PublisherAds.LIMIT_MS) {
      this.warn("showInterstitial", `no answer in ${PublisherAds.LIMIT_MS / 1000} s`);
      this.showing.gone();
    }
  }
}
