/*
 * Each service call becomes one text line, and all lines leave through emitLine, so they keep call
 * order whether they go to the sink or to the stored list. Log text takes another way, into a list
 * of its own. An injected failure writes its line before it throws, so the output shows the failed
 * attempt as well.
 */
#include "runtime/platform/LinePlatform.hpp"

#include <cmath>
#include <cstdio>

#include "runtime/core/Errors.hpp"

namespace rt {

LinePlatform::LinePlatform(Sink sink) : sink_(std::move(sink)) {}

void LinePlatform::emitLine(const std::string& line) {
    if (sink_)
        sink_(line);
    else
        lines_.push_back(line);
}

void LinePlatform::trace(const std::string& text) { emitLine("trace " + text); }

void LinePlatform::openAddress(const std::string& address, const std::string& window) {
    // An address shorter than the prefix cannot match, since compare then sees fewer characters.
    for (const std::string& p : failOpenPrefixes_)
        if (address.compare(0, p.size(), p) == 0) {
            emitLine("open-failed " + address);
            throw PlatformError("cannot open " + address);
        }
    emitLine("open " + address + " " + (window.empty() ? "-" : window));
}

void LinePlatform::quit() {
    quit_ = true;
    emitLine("quit");
}

void LinePlatform::volumeChanged(double v) { emitLine("volume " + formatNumber(v)); }
void LinePlatform::soundStarted(const std::string& name, double volume) {
    emitLine("sound " + name + " " + formatNumber(volume));
}
void LinePlatform::log(const std::string& text) { logs_.push_back(text); }

void LinePlatform::initialize(const std::string& adUnitId) { emitLine("ad init " + adUnitId); }

void LinePlatform::showBanner(BannerSize size, HAlign h, VAlign v) {
    emitLine(std::string("ad banner ") + toText(size) + " " + toText(h) + " " + toText(v));
}

void LinePlatform::loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) {
    // Counted before the check, so refused requests use up a number too: with 2 injected, the
    // second call throws and the third goes through.
    ++interstitials_;
    emitLine("ad interstitial " + adUnitId + " " + (showWhenLoaded ? "true" : "false"));
    if (failInterstitials_.count(interstitials_)) {
        emitLine("ad interstitial-refused " + adUnitId);
        throw PlatformError("interstitial request refused");
    }
}

}  // namespace rt
