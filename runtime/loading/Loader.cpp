#include "runtime/loading/Loader.hpp"

#include <algorithm>

#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Package.hpp"

namespace rt {

namespace {
std::shared_ptr<LoaderInfo>& constructingSlot() {
    static std::shared_ptr<LoaderInfo> slot;
    return slot;
}
}  // namespace

std::shared_ptr<LoaderInfo> LoaderInfo::constructing() { return constructingSlot(); }

ConstructingScope::ConstructingScope(std::shared_ptr<LoaderInfo> info) : previous_(constructingSlot()) {
    constructingSlot() = std::move(info);
}
ConstructingScope::~ConstructingScope() { constructingSlot() = previous_; }

Loader::Loader() : info_(std::make_shared<LoaderInfo>("", "")) {}

void Loader::load(const URLRequest& request, const LoaderContext&) {
    Runtime& r = Runtime::require();
    std::string address = r.packages().address(request.url);
    info_->url_ = address.empty() ? request.url : address;
    std::weak_ptr<DisplayObject> self = weak_from_this();
    std::string name = request.url;
    r.clock().atNextFrame([self, name] {
        if (auto me = std::static_pointer_cast<Loader>(self.lock())) me->fetch(name);
    });
}

void Loader::fetch(const std::string& name) {
    Runtime& r = Runtime::require();
    // The loader's address is that of the module whose code holds the loader.
    std::shared_ptr<LoaderInfo> own = ownerInfo();
    info_->loaderURL_ = own ? own->url() : info_->url_;
    opened_ = progressed_ = false;
    // Each answer runs as one piece of work of its own, whenever it comes: what escapes a
    // listener is trapped there and ends that answer only.
    std::weak_ptr<Loader> self = std::static_pointer_cast<Loader>(shared_from_this());
    auto answer = [self](auto work) {
        if (auto me = self.lock()) Runtime::require().guard([&] { work(*me); });
    };
    // The module and its overlay, if any, fetched side by side: progress counts the bytes of
    // both, and the module is read once both are in; the first failure is the load's.
    std::vector<std::string> parts{name};
    if (std::string overlay = r.packages().overlay(name); !overlay.empty()) parts.push_back(overlay);
    struct Parts {
        std::vector<std::vector<std::uint8_t>> bytes;
        std::vector<std::size_t> loaded, total;
        std::size_t in = 0;
        bool over = false;
    };
    auto state = std::make_shared<Parts>();
    state->bytes.resize(parts.size());
    state->loaded.assign(parts.size(), 0);
    state->total.assign(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PackageReply reply;
        reply.progress = [answer, state, i](std::size_t loaded, std::size_t total) {
            if (state->over) return;
            state->loaded[i] = loaded;
            state->total[i] = total;
            std::size_t all = 0, whole = 0;
            bool known = true;
            for (std::size_t p = 0; p < state->loaded.size(); ++p)
                all += state->loaded[p], whole += state->total[p], known = known && state->total[p] > 0;
            answer([&](Loader& l) { l.arrived(all, known ? whole : 0); });
        };
        reply.done = [answer, state, i, parts](std::vector<std::uint8_t> bytes) {
            if (state->over) return;
            state->bytes[i] = std::move(bytes);
            if (++state->in < parts.size()) return;
            state->over = true;
            answer([&](Loader& l) { l.finish(parts, state->bytes); });
        };
        reply.failed = [answer, state](const std::string& why) {
            if (state->over) return;
            state->over = true;
            answer([&](Loader& l) { l.fail(why); });
        };
        r.packages().fetch(parts[i], std::move(reply));
    }
}

std::shared_ptr<LoaderInfo> Loader::ownerInfo() const {
    std::shared_ptr<LoaderInfo> own = loaderInfo();
    return own ? own : Runtime::require().appLoaderInfo();
}

void Loader::fail(const std::string& why) {
    std::shared_ptr<LoaderInfo> info = info_;
    if (!info->hasEventListener(events::IO_ERROR))
        Runtime::require().platform().loadFailed("Unhandled load error: " + why);
    info->dispatchEvent(IOErrorEvent(events::IO_ERROR, why));
}

void Loader::opened() {
    if (opened_) return;
    opened_ = true;
    std::shared_ptr<LoaderInfo> info = info_;
    info->dispatchEvent(Event(events::OPEN));
}

void Loader::arrived(std::size_t loaded, std::size_t total) {
    std::shared_ptr<LoaderInfo> info = info_;
    opened();
    // The progress that holds every byte waits for the package to be read: the module's main
    // clip exists by then and hears it, as it does when the package is read whole.
    if (total > 0 && loaded >= total) return;
    progressed_ = true;
    info->loaded_ = double(loaded);
    info->total_ = double(total);
    info->dispatchEvent(ProgressEvent(events::PROGRESS, info->loaded_, info->total_));
}

void Loader::finish(const std::vector<std::string>& parts, const std::vector<std::vector<std::uint8_t>>& all) {
    Runtime& r = Runtime::require();
    std::shared_ptr<LoaderInfo> info = info_;
    const std::string& name = parts[0];
    const std::vector<std::uint8_t>& bytes = all[0];
    std::shared_ptr<Library> lib;
    std::size_t size = 0;
    try {
        lib = readPackage(bytes, name);
        for (std::size_t i = 1; i < parts.size(); ++i) applyOverlay(*lib, *readPackage(all[i], parts[i]), parts[i]);
    } catch (const PackageError& e) {
        return fail(e.what());
    }
    for (const std::vector<std::uint8_t>& b : all) size += b.size();
    // A module that loads itself, directly or through others, would load again every frame
    // for ever; the repeat is refused wherever the chain closes.
    std::shared_ptr<LoaderInfo> own = ownerInfo();
    std::vector<std::string> chain = own ? own->chain_ : std::vector<std::string>{};
    if (std::find(chain.begin(), chain.end(), lib->moduleName) != chain.end()) {
        std::string path;
        for (const std::string& m : chain) path += m + " > ";
        std::string why = "refused module " + lib->moduleName + " from " + name +
                          ": it is already in the chain of loads (" + path + lib->moduleName + ")";
        r.trace(why);
        return fail(why);
    }
    chain.push_back(lib->moduleName);
    info->chain_ = std::move(chain);
    r.symbols().addLibrary(lib);
    info->total_ = double(size);
    opened();

    std::shared_ptr<DisplayObject> content;
    if (!lib->mainSymbol.empty()) {
        ConstructingScope scope(info);
        content = r.symbols().instantiate(lib, lib->symbolIndex(lib->mainSymbol));
        content->setLoaderInfo(info);
    }
    info->content_ = content;
    // A package read whole reports its table, then the rest of its bytes; one that came in
    // chunks has reported them as they came, and the last progress always holds every byte.
    std::vector<double> steps;
    if (!progressed_)
        steps = {double(std::min<std::size_t>(packageTableSize(bytes), bytes.size())), info->total_};
    else if (info->loaded_ != info->total_)
        steps = {info->total_};
    for (double loaded : steps) {
        info->loaded_ = loaded;
        info->dispatchEvent(ProgressEvent(events::PROGRESS, loaded, info->total_));
    }
    if (content) addChild(content);
    info->dispatchEvent(Event(events::INIT));
    info->dispatchEvent(Event(events::COMPLETE));
}

}  // namespace rt
