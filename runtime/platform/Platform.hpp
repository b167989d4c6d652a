#pragma once
// The services the runtime reaches outside itself. Backends implement them; tests and the
// headless player use LinePlatform, which writes each call as a line.

#include <string>

namespace rt {

enum class BannerSize { Adaptive };  // spans the full width of the screen
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
const char* toText(BannerSize);
const char* toText(HAlign);
const char* toText(VAlign);

class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize(const std::string& adUnitId) = 0;
    virtual void showBanner(BannerSize size, HAlign h, VAlign v) = 0;
    // May raise a PlatformError; with showWhenLoaded the service shows the ad once loaded.
    virtual void loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // The debug trace: one call a line, exactly as the code wrote it.
    virtual void trace(const std::string& text) = 0;
    // Opens an address in a named window ("" for none); raises PlatformError when it cannot.
    virtual void openAddress(const std::string& address, const std::string& window) = 0;
    virtual AdService& ads() = 0;
    virtual void quit() = 0;
    virtual void setSystemPointerVisible(bool visible) = 0;
    // Notifications for observers (the headless player prints them).
    virtual void volumeChanged(double) {}
    // A sound starts playing, at the global volume `volume` (0 to 1).
    virtual void soundStarted(const std::string& /*name*/, double /*volume*/) {}
    // Diagnostics that are not the game's trace (uncaught errors, load failures).
    virtual void log(const std::string& text) = 0;
    // A package the app cannot go on without did not load: the app's own, or a module whose
    // load error nobody listens for. A backend that can tell the user does so; the text is
    // a diagnostic either way.
    virtual void loadFailed(const std::string& text) { log(text); }
};

}  // namespace rt
