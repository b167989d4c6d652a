// An ad network for the published page. Copy this file into the folder you publish (as
// ads-adapter.js), load it in index.html before the page's own scripts:
//     <script src="ads-adapter.js"></script>
// and fill the three functions with your network's calls. Without this file the page shows
// its own house ads. The page calls, in this order:
//   init(bannerUnitId)          once, before anything else;
//   showBanner(options)         once: options = { size: "adaptive", horizontal: "center",
//                               vertical: "top" }; return the banner's height in CSS pixels
//                               (a number, or a promise of one): the page keeps that strip
//                               above the game;
//   showInterstitial(unitId)    at 2 and 4 minutes: show a full-screen ad and return a
//                               promise that settles when it has closed or could not be shown.
// While an interstitial is up, the game's sound is muted and it takes no input. A throw or a
// rejection counts as an ad that failed; a promise that has not settled after 60 s counts as
// closed. If your network's script comes from another site, add it to the page's
// Content-Security-Policy (script-src, connect-src, img-src, frame-src).
"use strict";

window.turkeyDinnerAds = {
  init(bannerUnitId) {
    // yourNetwork.initialize({ adUnit: bannerUnitId });
    console.info("ads: init", bannerUnitId);
  },

  showBanner(options) {
    // return yourNetwork.showBanner(options).then((banner) => banner.heightInCssPixels);
    console.info("ads: banner", JSON.stringify(options));
    return 50;
  },

  showInterstitial(unitId) {
    // return new Promise((closed) => yourNetwork.showInterstitial(unitId, { onClose: closed, onError: closed }));
    console.info("ads: interstitial", unitId);
    return Promise.resolve();
  },
};
