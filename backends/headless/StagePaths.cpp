/*
 * Translates between dotted text paths and objects of the display tree, in both directions.
 * findPath() searches the whole tree for the first segment, then goes down child by child through
 * childBySegment(). pathTo() and childSegment() work the other way: they propose a name, resolve
 * it with those same lookups and keep it only if it leads back to the same object. A change to the
 * lookup rules therefore changes the names that are printed as well.
 */
#include "backends/headless/StagePaths.hpp"

#include <deque>
#include <sstream>
#include <vector>

#include "runtime/display/MovieClip.hpp"

namespace headless {

using rt::DisplayObject;
using rt::DisplayObjectContainer;
using rt::MovieClip;

namespace {

bool matchesFirst(const DisplayObject& o, const std::string& seg) {
    if (o.name() == seg) return true;
    if (auto* clip = dynamic_cast<const MovieClip*>(&o); clip && clip->symbol())
        return clip->symbol()->name == seg || clip->symbol()->className == seg;
    return false;
}

// A child in a path after the first segment: its instance name, else @N for its index, else
// the class or symbol name of a clip (the first child that has it).
std::shared_ptr<DisplayObject> childBySegment(const DisplayObjectContainer& parent, const std::string& seg) {
    // A lone "@" or "@x" is not an index and is looked up as a name instead.
    if (seg.size() > 1 && seg[0] == '@' && seg.find_first_not_of("0123456789", 1) == std::string::npos) {
        // At most nine digits get through, which an unsigned long holds, so stoul() cannot throw
        // for range.
        if (seg.size() > 10) return nullptr;  // more children than that never exist
        std::size_t index = std::stoul(seg.substr(1));
        return index < parent.children().size() ? parent.children()[index] : nullptr;
    }
    // Instance names are tried over all children first, so a child named "Star" wins over a lower
    // one of class "Star".
    if (auto named = parent.getChildByName(seg)) return named;
    // Runs from the bottom child up, unlike the search for a first segment, which takes the
    // topmost sibling first.
    for (const auto& c : parent.children())
        if (matchesFirst(*c, seg)) return c;
    return nullptr;
}

}  // namespace

std::string childSegment(const DisplayObjectContainer& parent, const DisplayObject& child) {
    std::vector<std::string> names{child.name()};
    if (auto* clip = dynamic_cast<const MovieClip*>(&child); clip && clip->symbol())
        names = {child.name(), clip->symbol()->className, clip->symbol()->name};
    // Names with a dot or a leading '@' would be read as something else in a path. Of two nameless
    // clips of class "Star" at indices 0 and 1, the lower gets "Star" and the upper "@1".
    for (const std::string& n : names)
        if (!n.empty() && n[0] != '@' && n.find('.') == std::string::npos && childBySegment(parent, n).get() == &child)
            return n;
    return "@" + std::to_string(parent.getChildIndex(child));
}

std::shared_ptr<DisplayObject> findPath(rt::Stage& stage, const std::string& path) {
    std::vector<std::string> segs;
    std::string seg;
    std::istringstream in(path);
    while (std::getline(in, seg, '.')) segs.push_back(seg);
    // getline() yields no empty last segment for "a.", so a closing dot is tested for here; "a..b"
    // is caught by the loop below.
    if (segs.empty() || path.empty() || path.back() == '.') return nullptr;
    for (auto& s : segs)
        if (s.empty()) return nullptr;

    std::shared_ptr<DisplayObject> found;
    std::deque<std::shared_ptr<DisplayObject>> queue{stage.shared()};
    while (!queue.empty() && !found) {
        auto o = queue.front();
        queue.pop_front();
        // The stage is passed over here, so an object of the name "stage" is found before the
        // fallback below applies.
        if (o.get() != &stage && matchesFirst(*o, segs[0])) {
            found = o;
            break;
        }
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get()))
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) queue.push_back(*it);
    }
    if (!found && segs[0] == "stage") found = stage.shared();
    // The first match is final: if a later segment fails under it, no other match for the first
    // segment is tried.
    for (std::size_t i = 1; found && i < segs.size(); ++i) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(found.get());
        found = c ? childBySegment(*c, segs[i]) : nullptr;
    }
    return found;
}

std::string pathTo(rt::Stage& stage, const DisplayObject& o) {
    if (&o == &stage) return "stage";
    std::string below;  // the segments from the anchor's child down to `o`
    // Climbs from `o` towards the stage until some ancestor's name, followed by the segments below
    // it, resolves to `o`. If "Star" finds another clip first, the result may be "Panel.@1".
    for (const DisplayObject* anchor = &o; anchor && anchor != &stage; anchor = anchor->parent()) {
        std::vector<std::string> names{anchor->name()};
        if (auto* clip = dynamic_cast<const MovieClip*>(anchor); clip && clip->symbol())
            names = {clip->symbol()->className, clip->symbol()->name, anchor->name()};
        for (const std::string& name : names) {
            if (name.empty() || name.find('.') != std::string::npos) continue;
            std::string path = name + below;
            // Each try searches the tree from the stage again, so the cost grows with the depth
            // and the size of the tree.
            if (findPath(stage, path).get() == &o) return path;
        }
        if (!anchor->parent()) return "-";  // off the stage: no path reaches it
        below.insert(0, "." + childSegment(*anchor->parent(), *anchor));
    }
    return "stage" + below;
}

}  // namespace headless
