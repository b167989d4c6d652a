#include "backends/web/WebApp.hpp"

#include <algorithm>

#include "Settings.hpp"
#include "backends/classes/AppClasses.hpp"
#include "backends/common/AudioQueue.hpp"
#include "backends/common/Backend.hpp"
#include "backends/common/ChangedAreas.hpp"
#include "backends/common/CheckPainter.hpp"
#include "backends/web/Quads.hpp"
#include "runtime/events/Events.hpp"

namespace web {

namespace {
// After a stall (a slow device, a debugger) the app skips ahead instead of racing through
// every missed frame.
constexpr int kMaxCatchUpFrames = 10;

using backend::registerAll;

bool openInPage(const std::string& address, std::string& error) {
    if (js::open(address)) return true;
    error = "the page could not open it";
    return false;
}
}  // namespace

void PagePlatform::loadFailed(const std::string& text) {
    AppPlatform::loadFailed(text);
    js::failed();
}

WebApp::WebApp(std::string packagesFolder, int pageSize, bool checkLinks, bool adNetwork,
               const std::string& lang)
    : platform_(js::line, &traceStream_, diagnostics_, openInPage, checkLinks),
      words_(backend::chooseLanguage(lang).code),
      packages_(std::move(packagesFolder)),
      inLanguage_(packages_, std::string(words_.language().code),
                  std::string(settings::kGameModule) + settings::kModuleExtension),
      runtime_(platform_, rt::Runtime::Config{"", 1, &inLanguage_}),
      session_(runtime_, nullptr, platform_.grownUpCheck()),
      atlas_({[](int page, int w, int h) { js::makePage(page, w, h); },
              [](int page, int x, int y, const rt::Raster& r) { js::putTexels(page, x, y, r); }},
             pageSize),
      layout_(backend::computeLayout(backend::kStageWidth, backend::kStageHeight + backend::kBannerUnits)) {
    if (adNetwork) platform_.localAds().setNetwork(&adNetwork_);
}

void WebApp::start() {
    if (!backend::startApp(runtime_, {registerAll, std::string("shell") + settings::kModuleExtension}, diagnostics_))
        js::failed();
}

rt::Time WebApp::appTime(double nowMs) const { return rt::fromMs(std::max(0.0, nowMs - startMs_ - pausedMs_)); }

int WebApp::frame(double nowMs) {
    // The app's time starts with the app, once its package is in.
    if (runtime_.quitRequested()) return quitted();
    if (!runtime_.appLoaderInfo() || hidden_) return -1;
    if (startMs_ < 0) startMs_ = nowMs;
    backend::LocalAds& ads = platform_.localAds();
    rt::Time now = appTime(nowMs);
    if (ads.update(rt::toMs(now))) interstitialCame();
    int ticked = 0;
    while (runtime_.clock().nextFrame() <= now && !runtime_.quitRequested()) {
        if (ticked == kMaxCatchUpFrames) {
            pausedMs_ += rt::toMs(now - runtime_.clock().nextFrame());
            break;
        }
        session_.tick();
        ++ticked;
    }
    if (runtime_.quitRequested()) return quitted();
    followCheck();
    // The held OK fills up and the rest counts down with time alone.
    if (backend::GrownUpCheck* check = checkUp(); check && check->animating(checkMs())) adsDirty_ = true;
    if (ads.bannerShown() != bannerWasShown_) {
        bannerWasShown_ = ads.bannerShown();
        adsDirty_ = true;
    }
    // The close button's ring fills while it gets ready, and its cross shows once it is.
    if (ads.interstitialShown() && ads.closeProgress() != paintedProgress_) adsDirty_ = true;
    if (adsDirty_) paintAds();
    if (ticked > 0) {
        rt::DrawList list = runtime_.drawList();
        if (!backend::sameFrame(list, shown_)) {
            shown_ = std::move(list);
            dirty_ = true;
        }
    }
    if (!dirty_) return -1;
    dirty_ = false;
    buildQuads(shown_, layout_.density, atlas_, quads_, [this](const rt::ImageDef& image, const char* why) {
        if (badPictures_.insert(&image).second) platform_.log("picture " + image.name + " not drawn: " + why);
    });
    return int(quads_.size() / kQuadFloats);
}

int WebApp::quitted() {
    // A page cannot close itself: the page script shows its goodbye screen, once.
    if (!quitShown_) {
        quitShown_ = true;
        js::quit();
    }
    return -1;
}

void WebApp::paintAds() {
    adsDirty_ = false;
    adCanvas_.clear();
    backend::LocalAds& ads = platform_.localAds();
    paintedProgress_ = ads.closeProgress();
    if (ads.interstitialShown()) {
        if (ads.interstitialPainted()) adPainter_.drawInterstitial(layout_.outputWidth, layout_.outputHeight, paintedProgress_);
        return;
    }
    // The check covers the stage, as on the desktop; the banner strip stays beside it.
    if (backend::GrownUpCheck* check = checkUp())
        backend::drawGrownUpCheck(adCanvas_, layout_, *check, checkMs(), words_);
    if (ads.bannerPainted()) adPainter_.drawBanner(layout_.banner);
}

backend::GrownUpCheck* WebApp::checkUp() {
    backend::GrownUpCheck* check = platform_.grownUpCheck();
    return check && check->up() ? check : nullptr;
}

double WebApp::checkMs() { return rt::toMs(runtime_.clock().now()); }

void WebApp::followCheck() {
    bool up = checkUp() != nullptr;
    if (up) adsDirty_ = true;
    if (up == checkWasUp_) return;
    checkWasUp_ = up;
    // The game had the pointer taken while the check was up (the session saw to that); it
    // comes back where the pointer is now.
    if (!up) interstitialWent();
}

bool WebApp::systemPointerShown() {
    // Over an advertisement or the check the game's own cursor is hidden: show the system's.
    return platform_.pointerVisible() || platform_.localAds().interstitialShown() || checkUp();
}

void WebApp::resize(int width, int height) {
    backend::Layout next = backend::computeLayout(width, height, bannerPixels_);
    // Each density has its own pictures: the pages of the other one will not be drawn again.
    if (next.density != layout_.density) atlas_.forget();
    layout_ = next;
    dirty_ = adsDirty_ = true;
}

void WebApp::texturesLost() {
    atlas_.forget();
    dirty_ = true;
}

void WebApp::pointerAt(double x, double y) {
    lastPointer_ = rt::Point{x, y};
    if (std::optional<rt::Point> p = backend::stagePointAt(layout_, x, y))
        session_.move(*p);
    else
        session_.leave();
}

bool WebApp::onCloseButton(double x, double y) const {
    return backend::closeButtonArea(layout_.outputWidth, layout_.outputHeight).contains(x, y);
}

void WebApp::pointerMove(double x, double y) {
    if (platform_.localAds().interstitialShown()) {
        lastPointer_ = rt::Point{x, y};
        return;
    }
    pointerAt(x, y);
    followCheck();
}

bool WebApp::pointerDown(double x, double y) {
    if (platform_.localAds().interstitialShown()) {
        pressOnClose_ = onCloseButton(x, y);
        return true;
    }
    // A press beside the stage is nobody's: not even the pointer moves, so a thumb resting on
    // a bar leaves it to the finger that plays.
    if (!backend::pressesStage(layout_, x, y)) return false;
    // Over the grown-up check the session gives the press to the check.
    pointerAt(x, y);
    session_.down();
    followCheck();
    return true;
}

void WebApp::pointerUp(double x, double y) {
    backend::LocalAds& ads = platform_.localAds();
    if (ads.interstitialShown()) {
        // A tap anywhere else on the advertisement does nothing: it never opens anything.
        if (pressOnClose_ && onCloseButton(x, y) && ads.close()) interstitialWent();
        pressOnClose_ = false;
        return;
    }
    // Called inside the page's pointerup handler: a release that passes the check opens its
    // address within the browser's gesture.
    pointerAt(x, y);
    session_.up();
    followCheck();
}

void WebApp::pointerLeave() {
    lastPointer_.reset();
    if (!platform_.localAds().interstitialShown()) session_.leave();
    followCheck();
}

void WebApp::key(unsigned code) {
    backend::LocalAds& ads = platform_.localAds();
    if (ads.interstitialShown()) {
        // As on the device, Back closes an advertisement once it may be closed.
        if (code == rt::keys::BACK && ads.close()) interstitialWent();
        return;
    }
    // Over the grown-up check Back is its way back; the game hears no key while it is up.
    session_.key(code);
    followCheck();
}

void WebApp::adGone() {
    if (platform_.localAds().networkInterstitialGone()) interstitialWent();
}

void WebApp::setBannerHeight(int pixels) {
    bannerPixels_ = std::max(0, pixels);
    resize(layout_.outputWidth, layout_.outputHeight);
}

void WebApp::interstitialCame() {
    // The advertisement covers the page: for the game the pointer has left.
    session_.leave();
    pressOnClose_ = false;
    adsDirty_ = true;
}

void WebApp::interstitialWent() {
    adsDirty_ = dirty_ = true;
    if (lastPointer_) pointerAt(lastPointer_->x, lastPointer_->y);
}

void WebApp::setHidden(bool hidden, double nowMs) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
        hiddenAtMs_ = nowMs;
    else if (startMs_ >= 0)  // (an app that has not started yet starts when shown)
        pausedMs_ += std::max(0.0, nowMs - std::max(hiddenAtMs_, startMs_));
    dirty_ = adsDirty_ = true;
}

void WebApp::setAudioOutput(bool on) { runtime_.mixer().setPullMode(on); }

int WebApp::pumpAudio(int queued, bool& clear) {
    clear = false;
    audioOut_.clear();
    rt::Mixer& mixer = runtime_.mixer();
    if (!mixer.pullMode()) return 0;
    std::size_t fresh = backend::renderDue(mixer, runtime_.clock().now() / rt::kSampleUnits, rendered_);
    if (!fresh) return 0;
    backend::QueuePlan plan = backend::planQueue(std::size_t(std::max(queued, 0)), fresh);
    clear = plan.clearQueue;
    backend::planFrames(plan, rendered_, audioOut_);
    return int(audioOut_.size() / 2);
}

}  // namespace web
