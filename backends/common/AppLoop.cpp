#include "backends/common/AppLoop.hpp"

#include "backends/common/AdPainter.hpp"
#include "backends/common/ChangedAreas.hpp"
#include "backends/common/CheckPainter.hpp"
#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/SideBars.hpp"
#include "runtime/events/Events.hpp"

namespace backend {

namespace {
// After a stall (a debugger, a dragged window, a slow phone) the app skips ahead instead of
// racing through every missed frame.
constexpr int kMaxCatchUpFrames = 10;
}  // namespace

void Overlays::paint(Canvas& canvas, const PixelRect* area) const {
    AdPainter painter(canvas, words);
    // A device's ad network paints its own.
    if (ads.interstitialShown()) {
        if (ads.interstitialPainted())
            painter.drawInterstitial(layout.outputWidth, layout.outputHeight, ads.closeProgress());
        return;
    }
    bars.paint(canvas, area);
    // The check covers the stage, as an advertisement does; the banner strip stays beside it.
    if (check) drawGrownUpCheck(canvas, layout, *check, checkMs, words);
    if (ads.bannerPainted() && (!area || area->y < layout.banner.y + layout.banner.h))
        painter.drawBanner(layout.banner);
}

AppLoop::Platform::Platform(Device& device, Config& config)
    : AppPlatform(
          std::move(config.lines), std::move(config.trace), std::move(config.diagnostics),
          [&device](const std::string& address, std::string& error) { return device.open(address, error); },
          config.checkLinks, config.seed, std::move(config.diagnosticsPrefix)),
      device_(device),
      houseAds_(config.houseAds) {}

rt::AdService& AppLoop::Platform::ads() {
    if (houseAds_) return AppPlatform::ads();
    return LinePlatform::ads();  // NOLINT(bugprone-parent-virtual-call): the ads as lines alone, on purpose
}

void AppLoop::Platform::loadFailed(const std::string& text) {
    AppPlatform::loadFailed(text);
    device_.failed();
}

AppLoop::AppLoop(Device& device, Config config)
    : device_(device),
      platform_(device, config),
      runtime_(platform_, std::move(config.runtime)),
      session_(runtime_, std::move(config.record), platform_.grownUpCheck()),
      words_(config.words),
      layout_(computeLayout(kStageWidth, kStageHeight + kBannerUnits)),
      scripted_(config.scripted) {
    bars_.follow(shown_, layout_);
}

std::optional<std::string> AppLoop::start(const AppStart& app) {
    std::optional<std::string> why = startApp(runtime_, app);
    if (!why) {
        running_ = true;
        return why;
    }
    platform_.packageFailed(*why);
    device_.failed();
    return why;
}

bool AppLoop::quitTold() {
    if (!runtime_.quitRequested()) return false;
    if (!quitTold_) {
        quitTold_ = true;
        device_.quit();
    }
    return true;
}

void AppLoop::turn() {
    if (quitTold()) return;
    // A package that failed (now or when the game module came) is shown in place of the stage.
    if (platform_.packageFailure() && !failed_) failed_ = stageChanged_ = overlaysChanged_ = true;
    LocalAds& ads = platform_.localAds();
    rt::Time now = device_.now();
    if (ads.update(rt::toMs(now))) interstitialCame();
    int ticked = 0;
    while (running_ && !holding_ && runtime_.clock().nextFrame() <= now && !runtime_.quitRequested()) {
        if (ticked == kMaxCatchUpFrames) {
            device_.skip(now - runtime_.clock().nextFrame());
            break;
        }
        session_.tick();
        ++ticked;
    }
    if (scripted_ && running_ && !holding_) runtime_.advanceTo(now);
    if (quitTold()) return;
    device_.playSound(runtime_.mixer(), runtime_.clock().now() / rt::kSampleUnits);
    followCheck();
    // The close button's ring fills while it gets ready, and its cross shows once it is; the
    // check's held OK fills up and its rest counts down with time alone.
    if (ads.interstitialShown() && ads.closeProgress() != paintedProgress_) overlaysChanged_ = true;
    if (GrownUpCheck* check = checkUp(); check && check->animating(checkMs())) overlaysChanged_ = true;
    if (ads.bannerShown() != bannerWasShown_) {
        bannerWasShown_ = ads.bannerShown();
        overlaysChanged_ = true;
    }
    bool newStage = false;
    if (ticked > 0 && !failed_) {
        rt::DrawList list = runtime_.drawList();
        if (!sameFrame(list, shown_)) {
            before_ = std::move(shown_);
            shown_ = std::move(list);
            newStage = stageChanged_ = true;
            if (bars_.follow(shown_, layout_)) overlaysChanged_ = true;
        }
    }
    if (stageChanged_ || overlaysChanged_) present(newStage);
}

void AppLoop::present(bool newStage) {
    const LocalAds& ads = platform_.localAds();
    Overlays overlays{bars_, ads, checkUp(), layout_, checkMs(), words_};
    Picture picture{.stage = shown_,
                    .before = newStage ? &before_ : nullptr,
                    .stageChanged = stageChanged_,
                    .overlaysChanged = overlaysChanged_,
                    .covered = ads.interstitialShown(),
                    .failed = failed_,
                    .overlays = overlays};
    stageChanged_ = overlaysChanged_ = false;
    paintedProgress_ = ads.closeProgress();
    device_.present(picture);
}

void AppLoop::setLayout(const Layout& layout) {
    layout_ = layout;
    bars_.follow(shown_, layout_);
    invalidate();
}

GrownUpCheck* AppLoop::checkUp() {
    GrownUpCheck* check = platform_.grownUpCheck();
    return check && check->up() ? check : nullptr;
}

bool AppLoop::animating() {
    const LocalAds& ads = platform_.localAds();
    if (ads.interstitialShown() && (!ads.closeWorks() || ads.closeProgress() != paintedProgress_)) return true;
    GrownUpCheck* check = checkUp();
    return check && check->animating(checkMs());
}

bool AppLoop::systemPointerShown() {
    return platform_.pointerVisible() || platform_.localAds().interstitialShown() || checkUp();
}

bool AppLoop::onCloseButton(double x, double y) const {
    return closeButtonArea(layout_.outputWidth, layout_.outputHeight).contains(x, y);
}

void AppLoop::pointerAt(double x, double y) {
    if (std::optional<rt::Point> p = stagePointAt(layout_, x, y)) session_.move(*p);
    else session_.leave();
}

void AppLoop::pointerMove(double x, double y) {
    lastPointer_ = rt::Point{x, y};
    if (platform_.localAds().interstitialShown()) return;
    pointerAt(x, y);
    afterInput();
}

bool AppLoop::pointerDown(double x, double y) {
    if (platform_.localAds().interstitialShown()) {
        lastPointer_ = rt::Point{x, y};
        pressOnClose_ = onCloseButton(x, y);
        return true;
    }
    if (!pressesStage(layout_, x, y)) return false;
    // Over the grown-up check the session gives the press to the check.
    lastPointer_ = rt::Point{x, y};
    pointerAt(x, y);
    session_.down();
    afterInput();
    return true;
}

void AppLoop::pointerUp(double x, double y) {
    lastPointer_ = rt::Point{x, y};
    LocalAds& ads = platform_.localAds();
    if (ads.interstitialShown()) {
        // A tap anywhere else on the advertisement does nothing: it never opens anything.
        if (pressOnClose_ && onCloseButton(x, y) && ads.close()) interstitialWent();
        pressOnClose_ = false;
        return;
    }
    pointerAt(x, y);
    session_.up();
    afterInput();
}

void AppLoop::pointerLeave() {
    lastPointer_.reset();
    if (!platform_.localAds().interstitialShown()) session_.leave();
    afterInput();
}

void AppLoop::key(unsigned code) {
    LocalAds& ads = platform_.localAds();
    if (ads.interstitialShown()) {
        // As on the device, Back closes an advertisement once it may be closed.
        if (code == rt::keys::BACK && ads.close()) interstitialWent();
        return;
    }
    // Over the grown-up check Back is its way back; the game hears no key while it is up.
    session_.key(code);
    afterInput();
}

template <class F>
void AppLoop::routeScript(F&& route) {
    if (platform_.localAds().interstitialShown()) return;
    route(session_.route());
    afterInput();
}

void AppLoop::scriptMove(rt::Point p) {
    routeScript([p](InputRoute& r) { r.move(p); });
}
void AppLoop::scriptDown() {
    routeScript([](InputRoute& r) { r.down(); });
}
void AppLoop::scriptUp() {
    routeScript([](InputRoute& r) { r.up(); });
}
void AppLoop::scriptLeave() {
    routeScript([](InputRoute& r) { r.leave(); });
}

void AppLoop::scriptKey(unsigned code) {
    // As on the device, Back closes an advertisement once it may be closed.
    if (platform_.localAds().interstitialShown()) return key(code);
    routeScript([code](InputRoute& r) { r.key(code); });
}

void AppLoop::adGone() {
    if (platform_.localAds().networkInterstitialGone()) interstitialWent();
}

void AppLoop::afterInput() {
    followCheck();
    if (checkUp()) overlaysChanged_ = true;  // input over the check changes how it looks
}

void AppLoop::followCheck() {
    bool up = checkUp() != nullptr;
    if (up == checkWasUp_) return;
    checkWasUp_ = up;
    overlaysChanged_ = true;
    // The check covers the stage, as an advertisement does: for the game the pointer has
    // left (the session saw to that), and comes back where it is when the check goes.
    if (!up) interstitialWent();
}

void AppLoop::interstitialCame() {
    // The advertisement takes the whole output: for the game the pointer has left.
    session_.leave();
    pressOnClose_ = false;
    overlaysChanged_ = true;
}

void AppLoop::interstitialWent() {
    stageChanged_ = overlaysChanged_ = true;
    if (lastPointer_) pointerAt(lastPointer_->x, lastPointer_->y);
}

}  // namespace backend
