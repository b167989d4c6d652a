/*
 * Keeps listeners in joining order, with a map from each to its slot, so that a removal can null
 * the slot without shifting entries under a running tick.
 */
#include "runtime/display/FrameListeners.hpp"

namespace rt {

void FrameListeners::add(DisplayObject* o) {
    if (index_.count(o)) return;
    index_[o] = list_.size();
    list_.push_back(o);
}

void FrameListeners::remove(DisplayObject* o) {
    auto it = index_.find(o);
    if (it == index_.end()) return;
    list_[it->second] = nullptr;
    index_.erase(it);
    ++holes_;
    // With 10 listeners left, this waits until the list is longer than 36.
    if (!busy_ && list_.size() > 2 * index_.size() + 16) compact();
}

void FrameListeners::compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list_.size(); ++r)
        if (list_[r]) {
            list_[w] = list_[r];
            index_[list_[w]] = w;
            ++w;
        }
    list_.resize(w);
    holes_ = 0;
}

}  // namespace rt
