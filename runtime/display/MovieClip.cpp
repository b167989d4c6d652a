/*
 * Plays a symbol's timeline as a clip: each frame lists placements, which become child objects.
 * The constructors that are given a symbol bind it through adopt(). After that every frame change,
 * from a tick or a goto call, passes through enterFrame(), which sets the frame, obeys the stop
 * mark, updates the children and then runs the frame's script or leaves it pending for
 * advanceTimeline(). The list timeline_ ties placement keys to live children, so a child that
 * continues into the next frame is kept, not remade.
 */
#include "runtime/display/MovieClip.hpp"

#include <algorithm>

#include "runtime/Runtime.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/media/Sound.hpp"

namespace rt {

void applyPlacement(DisplayObject& o, const Placement& p) {
    o.setName(p.name);
    o.setX(p.x);
    o.setY(p.y);
    o.setScaleX(p.scaleX);
    o.setScaleY(p.scaleY);
    o.setRotation(p.rotation);
    o.setAlpha(p.alpha);
}

// The placement is applied last, so it overrides any name or position that a constructor set.
// Without a runtime, symbols other than pictures become plain clips.
std::shared_ptr<DisplayObject> makeEditorChild(const std::shared_ptr<const Library>& library, const Placement& p) {
    std::shared_ptr<DisplayObject> obj;
    if (p.kind == Placement::Kind::Picture)
        obj = make<Picture>(library, int(p.ref));
    else if (Runtime* r = Runtime::current())
        obj = r->symbols().instantiate(library, int(p.ref), &p);
    else
        obj = make<MovieClip>(library, int(p.ref));
    applyPlacement(*obj, p);
    return obj;
}

MovieClip::MovieClip() {
    if (Runtime* r = Runtime::current()) {
        // Taken before adopt(), because adopt() builds children whose own constructors may call
        // takePending() too. The placement follows adopt(), which clears the name.
        SymbolTable::Pending p = r->symbols().takePending();
        if (p.library) adopt(std::move(p.library), p.index);
        if (p.placement) applyPlacement(*this, *p.placement);
    }
}

MovieClip::MovieClip(const std::string& symbolName) {
    Runtime* r = Runtime::current();
    if (!r) throw ArgumentError("no runtime to find symbol " + symbolName);
    // An explicit name wins over the symbol a factory was asked for; the placement still holds.
    SymbolTable::Pending p = r->symbols().takePending();
    auto [lib, index] = r->symbols().find(symbolName);
    if (!lib) throw ArgumentError("unknown symbol " + symbolName);
    adopt(std::move(lib), index);
    if (p.placement) applyPlacement(*this, *p.placement);
}

MovieClip::MovieClip(std::shared_ptr<const Library> library, int symbolIndex) {
    adopt(std::move(library), symbolIndex);
}

MovieClip::~MovieClip() = default;

void MovieClip::adopt(std::shared_ptr<const Library> library, int symbolIndex) {
    library_ = std::move(library);
    // Points into the library, which library_ keeps alive. An index out of range throws.
    symbol_ = &library_->symbols.at(symbolIndex);
    if (symbol_->kind != SymbolDef::Kind::Clip) throw ArgumentError(symbol_->name + " is not a clip");
    setName("");
    for (auto& [label, f] : symbol_->labels) {
        if (label == kStopMark) stopFrame_ = f;
        if (label == kOnShowMark) onShowFrame_ = f;
        if (label == kCalmMark) calmFrame_ = f;
    }
    // The marks are read and playing is set before the first frame is entered, so a stop mark on
    // frame 1 can still stop the clip. The script stays pending, which gives a derived constructor
    // time to add it.
    setPlaying(totalFrames() > 1);
    enterFrame(heldCalm() ? calmFrame_ : 1, false);
}

// A stopped clip is not held, so gotoAndStop() still shows the frame asked for.
bool MovieClip::heldCalm() const {
    if (!calmFrame_ || !playing_) return false;
    Runtime* r = Runtime::current();
    return r && r->calmMotion();
}

int MovieClip::totalFrames() const { return symbol_ ? std::max<int>(1, int(symbol_->frames.size())) : 1; }

std::string MovieClip::currentLabel() const {
    if (!symbol_) return "";
    std::string best;
    int bestFrame = 0;
    // The nearest label at or before the current frame wins: with labels at 1, 5 and 9, frame 7
    // gives the one at 5.
    for (auto& [label, f] : symbol_->labels)
        if (f <= frame_ && f > bestFrame) best = label, bestFrame = f;
    return best;
}

std::string MovieClip::currentFrameLabel() const {
    if (symbol_)
        for (auto& [label, f] : symbol_->labels) if (f == frame_) return label;
    return "";
}

int MovieClip::frameOfLabel(const std::string& label) const {
    if (symbol_)
        for (auto& [l, f] : symbol_->labels) if (l == label) return f;
    throw ArgumentError("Frame label " + label + " not found" + (symbol_ ? " in " + symbol_->name : std::string()));
}

void MovieClip::gotoAndStop(int frame) {
    setPlaying(false);
    enterFrame(std::clamp(frame, 1, totalFrames()), true);
}
// The label is looked up first, so an unknown one throws and leaves the clip as it was.
void MovieClip::gotoAndStop(const std::string& label) { gotoAndStop(frameOfLabel(label)); }
void MovieClip::gotoAndPlay(int frame) {
    // Set before entering the frame, so that the stop mark or the frame's script has the last
    // word.
    setPlaying(true);
    enterFrame(std::clamp(frame, 1, totalFrames()), true);
}
void MovieClip::gotoAndPlay(const std::string& label) { gotoAndPlay(frameOfLabel(label)); }
void MovieClip::nextFrame() { gotoAndStop(std::min(frame_ + 1, totalFrames())); }
void MovieClip::prevFrame() { gotoAndStop(std::max(frame_ - 1, 1)); }

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    auto it = std::find_if(scripts_.begin(), scripts_.end(), [&](auto& s) { return s.first == frame; });
    if (it != scripts_.end())
        it->second = std::move(script);
    else
        scripts_.emplace_back(frame, std::move(script));
    // The current frame has already been entered, so its new script waits for the next
    // advanceTimeline().
    if (frame == frame_) setScriptPending(true);
}

void MovieClip::advanceTimeline() {
    // A pending script uses up the whole tick; the frame moves on at the next one.
    if (scriptPending_) {
        runPendingScript();
        return;
    }
    if (!playing_ || totalFrames() <= 1) return;
    if (heldCalm()) {
        if (frame_ != calmFrame_) enterFrame(calmFrame_, true);
        return;
    }
    enterFrame(frame_ == totalFrames() ? 1 : frame_ + 1, true);
}

void MovieClip::cameIntoView() {
    // Restarts first, so the base call finds the children of the replay frame.
    if (onShowFrame_) gotoAndPlay(onShowFrame_);
    Sprite::cameIntoView();
}

void MovieClip::runPendingScript() {
    // Cleared before the script runs, since the script may enter another frame and set the flag
    // anew.
    setScriptPending(false);
    for (auto& [f, script] : scripts_)
        if (f == frame_) {
            auto keep = script;  // the script may replace itself
            keep();
            // Leaves at once: the script may have added others, which can invalidate this loop's
            // iterators.
            return;
        }
}

// Frames count from 1, and callers keep the number within totalFrames(). The script comes last, so
// it finds the frame's children in place and can restart a clip that the stop mark stopped.
void MovieClip::enterFrame(int frame, bool runScriptNow) {
    frame_ = frame;
    if (frame == stopFrame_) setPlaying(false);
    if (symbol_ && !symbol_->frames.empty()) applyFrameContent(symbol_->frames[frame - 1]);
    setScriptPending(true);
    if (runScriptNow) runPendingScript();
}

void MovieClip::applyFrameContent(const FrameDef& fd) {
    // The same key with another kind or symbol is a different child: key 4 going from symbol 12 to
    // 15 is removed and made again.
    auto placedHere = [&](const TimelineChild& tc) {
        for (const Placement& p : fd.children)
            if (p.key == tc.key) return p.kind == tc.kind && p.ref == tc.ref;
        return false;
    };
    // Children whose frames have ended leave.
    for (auto it = timeline_.begin(); it != timeline_.end();) {
        if (placedHere(*it)) {
            ++it;
            continue;
        }
        // A child that code moved to another parent stays there; only its timeline entry goes.
        if (auto obj = it->object.lock(); obj && obj->parent() == this) removeChild(*obj);
        it = timeline_.erase(it);
    }
    Runtime* rt = Runtime::current();
    std::shared_ptr<DisplayObject> below;  // the timeline child placed just under the next one
    for (const Placement& p : fd.children) {
        auto tc = std::find_if(timeline_.begin(), timeline_.end(), [&](auto& t) { return t.key == p.key; });
        // A child that code removed but still holds is not put back; one that has been destroyed
        // is made again.
        std::shared_ptr<DisplayObject> obj = tc != timeline_.end() ? tc->object.lock() : nullptr;
        bool fresh = !obj;
        if (fresh) {
            obj = makeEditorChild(library_, p);
        } else if (!tc->applied || !tc->applied->samePlace(p)) {
            // Reached only when the placement changes, so a position set by code lasts until then.
            std::string name = obj->name();
            applyPlacement(*obj, p);
            obj->setName(name);  // later keys move a child; they do not rename it
        }
        if (fresh) {
            if (tc != timeline_.end()) timeline_.erase(tc);
            timeline_.push_back({p.key, p.kind, p.ref, obj, &p});
            // A new child goes just above the previous placement's child: if that is at index 2,
            // the new one gets 3. With none below, it goes to the bottom.
            int at = below && below->parent() == this ? getChildIndex(*below) + 1 : 0;
            addChildAt(obj, std::min(at, numChildren()));
        } else {
            tc->applied = &p;
        }
        below = obj;
    }
    // A frame's sounds are heard only from a clip the player can see.
    if (rt && !fd.sounds.empty() && inView())
        for (std::uint32_t s : fd.sounds) Sound(library_, int(s)).play();
}

}  // namespace rt
