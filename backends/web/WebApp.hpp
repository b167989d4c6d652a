#pragma once
// The game in a page: the app loop on the browser's clock, fed by the page script's pointer,
// key, visibility and sound calls, its frames turned into quads for the page's renderer and
// its house ads painted on the page's ad canvas, and so is the grown-up check when it is on.
// The behaviour is the headless player's and the desktop's; only input and output differ.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "backends/common/AppLoop.hpp"
#include "backends/common/Layout.hpp"
#include "backends/web/Atlas.hpp"
#include "backends/web/FetchPackages.hpp"
#include "backends/web/Js.hpp"
#include "runtime/Runtime.hpp"

namespace web {

class WebApp : public backend::Device {
public:
    // `packagesFolder`: the packages' absolute address, ending in "/"; `pageSize`: the side
    // of a texture page, at most what the GPU takes; `checkLinks`: the grown-up check stands
    // in front of every address the game opens; `adNetwork`: the page has a publisher's ad
    // network, which serves the ads instead of the house ads; `lang`: the language the page
    // picked (one the game does not speak gives English).
    WebApp(std::string packagesFolder, int pageSize, bool checkLinks, bool adNetwork = false,
           const std::string& lang = "");

    // Asks for the shell package; the app starts when it has arrived.
    void start();
    FetchPackages& packages() { return packages_; }

    // Moves the app to the page's time `nowMs` (performance.now()). Returns the number of
    // quads to draw when the picture changed (quads() holds them), or -1 when it did not.
    // The ads' canvas is repainted here too when they changed.
    int frame(double nowMs);
    const std::vector<float>& quads() const { return quads_; }
    bool quitRequested() const { return loop_.quitRequested(); }
    // Whether the page shows the system's pointer (the game hides it under its own cursor).
    bool systemPointerShown() { return loop_.systemPointerShown(); }

    // The drawing area in device pixels; then layout() says where the strip and stage go.
    void resize(int width, int height);
    const backend::Layout& layout() const { return loop_.layout(); }
    // The GPU's textures are gone (a lost context): pack and upload everything again.
    void texturesLost();

    // Pointer input in device pixels of the drawing area; `leave` when it left the area.
    void pointerMove(double x, double y) { loop_.pointerMove(x, y); }
    // False for a press beside the stage, which is nobody's: that contact is not the pointer.
    bool pointerDown(double x, double y) { return loop_.pointerDown(x, y); }
    // Called inside the page's pointerup handler: a release that passes the check opens its
    // address within the browser's gesture.
    void pointerUp(double x, double y) { loop_.pointerUp(x, y); }
    void pointerLeave() { loop_.pointerLeave(); }
    void key(unsigned code) { loop_.key(code); }

    // The ad network's interstitial has closed or could not be shown: the game has its input again.
    void adGone() { loop_.adGone(); }
    // The ad network's banner is `pixels` device pixels tall: the strip above the stage is too.
    void setBannerHeight(int pixels);

    // While hidden the app's time stands still: nothing happens unseen, nothing jumps on return.
    void setHidden(bool hidden, double nowMs);
    // The system asks for reduced motion (or no longer does).
    void setCalmMotion(bool calm) { loop_.runtime().setCalmMotion(calm); }

    // Sound: with output on, the mixer renders only what pumpAudio() asks for.
    void setAudioOutput(bool on);
    // Renders the sound due up to the app's clock for a device that holds `queued` frames,
    // returning the stereo frames to append (audio() holds them); `clear` says to drop what
    // the device holds first.
    int pumpAudio(int queued, bool& clear);
    const std::vector<std::int16_t>& audio() const { return audioOut_; }

    rt::Time now() override;
    void skip(rt::Time by) override { pausedMs_ += rt::toMs(by); }
    void present(const backend::Picture& picture) override;
    // The page's sound asks for what it plays itself (pumpAudio), from its own callback.
    void playSound(rt::Mixer&, std::int64_t) override {}
    bool open(const std::string& address, std::string& error) override;
    // A page cannot close itself: the page script shows its goodbye screen.
    void quit() override { js::quit(); }
    // The reason is on the console already; the page tells the user, with a way to try again.
    void failed() override { js::failed(); }

private:
    FetchPackages packages_;
    backend::Words words_;
    backend::LanguagePackages inLanguage_;
    backend::AppLoop loop_;
    Atlas atlas_;
    js::PageAdNetwork adNetwork_;
    js::AdCanvas adCanvas_;
    std::vector<float> quads_;
    std::vector<std::int16_t> audioOut_, rendered_;
    std::set<const rt::ImageDef*> badPictures_;
    double startMs_ = -1, pausedMs_ = 0, hiddenAtMs_ = 0, nowMs_ = 0;
    int quadCount_ = -1;     // what frame() returns: set by present()
    int bannerPixels_ = -1;  // the ad network's banner, once it has said
    bool hidden_ = false;
};

}  // namespace web
