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
    PackageReply reply;
    reply.progress = [answer](std::size_t loaded, std::size_t total) {
        answer([&](Loader& l) { l.arrived(loaded, total); });
    };
    reply.done = [answer, name](std::vector<std::uint8_t> bytes) {
        answer([&](Loader& l) { l.finish(name, bytes); });
    };
    reply.failed = [answer](const std::string& why) { answer([&](Loader& l) { l.fail(why); }); };
    r.packages().fetch(name, std::move(reply));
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

void Loader::finish(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Runtime& r = Runtime::require();
    std::shared_ptr<LoaderInfo> info = info_;
    std::shared_ptr<Library> lib;
    try {
        lib = readPackage(bytes, name);
    } catch (const PackageError& e) {
        return fail(e.what());
    }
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
    info->total_ = double(bytes.size());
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
