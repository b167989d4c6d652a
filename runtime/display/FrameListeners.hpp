#pragma once
// Every display object that listens for the frame tick, on the stage or not, in the order
// they started listening. An object that starts listening during a tick waits for the next.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class FrameListeners {
public:
    void add(DisplayObject* o);
    void remove(DisplayObject* o);
    // Sends one frame tick to each listener; `deliver` is called for each live one.
    template <class F>
    void forEach(F&& deliver) {
        std::size_t n = list_.size();
        ++busy_;
        for (std::size_t i = 0; i < n && i < list_.size(); ++i) {
            // Each listener's registrations lie apart from the others': ask for them early.
            if (i + kAhead < list_.size() && list_[i + kAhead]) list_[i + kAhead]->prefetchListeners();
            if (list_[i]) deliver(*list_[i]);
        }
        --busy_;
        if (!busy_ && holes_) compact();
    }
    std::size_t size() const { return index_.size(); }

private:
    static constexpr std::size_t kAhead = 8;
    void compact();
    std::vector<DisplayObject*> list_;  // removed entries are nulled until compaction
    std::unordered_map<DisplayObject*, std::size_t> index_;
    std::size_t holes_ = 0;
    int busy_ = 0;
};

}  // namespace rt
