/*
 * Runs the app loop inside a browser page. frame() sets the page's time and turns the loop, which
 * uses this object as its device: now() gives the app's time, and present() paints the overlays
 * and builds the quads whose count frame() returns. Times are kept in the page's milliseconds.
 * Sound goes a separate way, pulled by the page through pumpAudio().
 */
#include "backends/web/WebApp.hpp"

#include <algorithm>

#include "Settings.hpp"
#include "backends/classes/AppClasses.hpp"
#include "backends/common/AudioQueue.hpp"
#include "backends/common/Printable.hpp"
#include "backends/web/Quads.hpp"
#include "runtime/events/Events.hpp"

namespace web {

// Members are built in the order the class declares them, and this relies on it: `inLanguage_`
// needs `packages_` and `words_`, and `loop_` needs all three.
WebApp::WebApp(std::string packagesFolder, int pageSize, bool checkLinks, bool adNetwork, const std::string& lang)
    : packages_(std::move(packagesFolder)),
      words_(backend::chooseLanguage(lang).code),
      inLanguage_(packages_, std::string(words_.language().code),
                  std::string(settings::kGameModule) + settings::kModuleExtension,
                  backend::LanguagePackages::Kind::Whole),
      loop_(*this, {js::line, js::trace, js::warn, checkLinks, 1, rt::Runtime::Config{"", 1, &inLanguage_}, nullptr, "",
                    words_}),
      atlas_({[](int page, int w, int h) { js::makePage(page, w, h); },
              [](int page, int x, int y, const rt::Raster& r) { js::putTexels(page, x, y, r); }},
             pageSize) {
    if (adNetwork) loop_.platform().localAds().setNetwork(&adNetwork_);
}

void WebApp::start() {
    if (std::optional<std::string> why =
            loop_.start({backend::registerAll, std::string("shell") + settings::kModuleExtension}))
        js::warn("cannot start the app: " + backend::printable(*why));
}

bool WebApp::open(const std::string& address, std::string& error) {
    if (js::open(address)) return true;
    error = "the page could not open it";
    return false;
}

// With a start at 1000, 500 paused and the page at 4000, the app's time is 2500 ms. skip() adds to
// the paused time as well, and the result is held at zero or above.
rt::Time WebApp::now() { return rt::fromMs(std::max(0.0, nowMs_ - startMs_ - pausedMs_)); }

int WebApp::frame(double nowMs) {
    // A quit is told whatever else; the app's time starts with the app, once its package is in.
    if (!loop_.quitRequested()) {
        if (!loop_.runtime().appLoaderInfo() || hidden_) return -1;
        if (startMs_ < 0) startMs_ = nowMs;
    }
    nowMs_ = nowMs;
    // -1 stands unless present() sets a count during the turn; 0 is a real answer, a changed stage
    // with no quads.
    quadCount_ = -1;
    loop_.turn();
    return quadCount_;
}

void WebApp::present(const backend::Picture& picture) {
    if (picture.overlaysChanged) {
        adCanvas_.clear();
        picture.overlays.paint(adCanvas_);
    }
    if (!picture.stageChanged) return;
    buildQuads(picture.stage, layout().density, atlas_, quads_, [this](const rt::ImageDef& image, const char* why) {
        // The set keeps the log to one line per picture, even when the atlas has been forgotten
        // and decoding fails again.
        if (badPictures_.insert(&image).second) loop_.platform().log("picture " + image.name + " not drawn: " + why);
    });
    quadCount_ = int(quads_.size() / kQuadFloats);
}

void WebApp::resize(int width, int height) {
    // The density is compared before setLayout(), while layout() still gives the old one.
    backend::Layout next = backend::computeLayout(width, height, bannerPixels_);
    // Each density has its own pictures: the pages of the other one will not be drawn again.
    if (next.density != layout().density) atlas_.forget();
    loop_.setLayout(next);
}

void WebApp::setBannerHeight(int pixels) {
    bannerPixels_ = std::max(0, pixels);
    resize(layout().outputWidth, layout().outputHeight);
}

void WebApp::texturesLost() {
    atlas_.forget();
    loop_.invalidate();
}

// A repeated call with the same state is ignored, so a second "hidden" cannot move the moment
// hiding began. Hidden at 2000 and shown at 5000 adds 3000 ms to the pause; time before the app's
// start is not counted.
void WebApp::setHidden(bool hidden, double nowMs) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
        hiddenAtMs_ = nowMs;
    else if (startMs_ >= 0)  // (an app that has not started yet starts when shown)
        pausedMs_ += std::max(0.0, nowMs - std::max(hiddenAtMs_, startMs_));
    loop_.invalidate();
}

void WebApp::setAudioOutput(bool on) { loop_.runtime().mixer().setPullMode(on); }

// Both outputs are reset first, so an early return leaves no old sound in audio() and no clear
// request.
int WebApp::pumpAudio(int queued, bool& clear) {
    clear = false;
    audioOut_.clear();
    rt::Mixer& mixer = loop_.runtime().mixer();
    if (!mixer.pullMode()) return 0;
    std::size_t fresh = backend::renderDue(mixer, loop_.runtime().clock().now() / rt::kSampleUnits, rendered_);
    if (!fresh) return 0;
    backend::QueuePlan plan = backend::planQueue(std::size_t(std::max(queued, 0)), fresh);
    clear = plan.clearQueue;
    backend::planFrames(plan, rendered_, audioOut_);
    // The samples are interleaved stereo, so 960 values are 480 frames.
    return int(audioOut_.size() / 2);
}

}  // namespace web
