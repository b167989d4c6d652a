#pragma once
// A clip with a timeline made in the editor: frames numbered from 1, labels, frame scripts, and
// timeline children that appear and leave with their frames and keep their identity while
// their frames last.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/loading/Library.hpp"

namespace rt {

// Sets an object's name and placement (position, scale, rotation, alpha) from the editor.
void applyPlacement(DisplayObject& o, const Placement& p);
// Creates the editor child a placement names (a picture, or an instance of a symbol with its
// bound class), placed.
std::shared_ptr<DisplayObject> makeEditorChild(const std::shared_ptr<const Library>& library, const Placement& p);

class MovieClip : public Sprite {
public:
    // The symbol that the runtime is instantiating for this object's class, if any; otherwise
    // an empty clip of one frame (a clip made by code).
    MovieClip();
    // The named symbol of the loaded packages; an unknown name is an error.
    explicit MovieClip(const std::string& symbolName);
    MovieClip(std::shared_ptr<const Library> library, int symbolIndex);
    ~MovieClip() override;

    int currentFrame() const { return frame_; }
    int totalFrames() const;
    // The label of the current frame, or of the nearest labelled frame before it ("" if none).
    std::string currentLabel() const;
    // The label on exactly the current frame, "" if none.
    std::string currentFrameLabel() const;
    bool isPlaying() const { return playing_; }
    const SymbolDef* symbol() const { return symbol_; }

    void play() { setPlaying(true); }
    void stop() { setPlaying(false); }
    // Frame numbers are clamped to 1..totalFrames; an unknown label is an ArgumentError.
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();
    int frameOfLabel(const std::string& label) const;

    // A script run each time the clip enters that frame. A script added for the frame that is
    // showing runs at the next tick.
    void addFrameScript(int frame, std::function<void()> script);

    // Timeline phase of a tick: run a pending script, or advance one frame when playing.
    void advanceTimeline() override;
    // A clip whose timeline carries the mark "@onshow" plays again from that frame.
    void cameIntoView() override;

    // Frame marks the runtime itself acts on: a playing clip stops on the frame labelled
    // "@stop" (a one-shot animation), and one with "@onshow" replays from it when it is shown.
    // Under calm motion (Runtime::calmMotion) a playing clip with "@calm" holds that frame from
    // its making on, and goes on from there once calm motion ends; the sounds of the frames it
    // holds back are not heard.
    static constexpr const char* kStopMark = "@stop";
    static constexpr const char* kOnShowMark = "@onshow";
    static constexpr const char* kCalmMark = "@calm";

private:
    void setPlaying(bool v) {
        playing_ = v;
        timelineChanged();
    }
    void setScriptPending(bool v) {
        scriptPending_ = v;
        timelineChanged();
    }
    // A tick has work while a frame script waits or the clip plays through more than one frame.
    void timelineChanged() { setTimelineActive(scriptPending_ || (playing_ && totalFrames() > 1)); }
    void adopt(std::shared_ptr<const Library> library, int symbolIndex);
    void enterFrame(int frame, bool runScriptNow);
    void runPendingScript();
    void applyFrameContent(const FrameDef& fd);
    bool heldCalm() const;

    struct TimelineChild {
        std::uint32_t key;
        Placement::Kind kind;
        std::uint32_t ref;
        std::weak_ptr<DisplayObject> object;
        const Placement* applied;
    };
    std::shared_ptr<const Library> library_;
    const SymbolDef* symbol_ = nullptr;
    int frame_ = 1;
    int stopFrame_ = 0;    // 0: none
    int onShowFrame_ = 0;  // 0: none
    int calmFrame_ = 0;    // 0: none
    bool playing_ = false;
    bool scriptPending_ = false;
    std::vector<TimelineChild> timeline_;
    std::vector<std::pair<int, std::function<void()>>> scripts_;
};

}  // namespace rt
