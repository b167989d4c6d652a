#include "runtime/loading/Loader.hpp"

#include <fstream>
#include <iterator>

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

std::string resolvePackagePath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return "";
    for (unsigned char c : name) if (c < 0x20 || c == 0x7f) return "";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) return "";
        start = end + 1;
    }
    return folder.empty() ? name : folder + "/" + name;
}

std::string fileAddress(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Loader::Loader() : info_(std::make_shared<LoaderInfo>("", "")) {}

void Loader::load(const URLRequest& request, const LoaderContext&) {
    Runtime& r = Runtime::require();
    std::string path = resolvePackagePath(r.packageDir(), request.url);
    info_->url_ = path.empty() ? request.url : fileAddress(path);
    std::weak_ptr<DisplayObject> self = weak_from_this();
    std::string name = request.url;
    r.clock().atNextFrame([self, name] {
        if (auto me = std::static_pointer_cast<Loader>(self.lock())) me->run(name);
    });
}

void Loader::run(std::string name) {
    Runtime& r = Runtime::require();
    std::shared_ptr<LoaderInfo> info = info_;
    // The loader's address is that of the module whose code holds the loader.
    std::shared_ptr<LoaderInfo> own = loaderInfo();
    if (!own) own = r.appLoaderInfo();
    info->loaderURL_ = own ? own->url() : info->url_;
    auto fail = [&](const std::string& why) {
        if (!info->hasEventListener(events::IO_ERROR)) r.platform().log("Unhandled load error: " + why);
        info->dispatchEvent(IOErrorEvent(events::IO_ERROR, why));
    };
    std::string path = resolvePackagePath(r.packageDir(), name);
    if (path.empty()) return fail("refused module name outside the package folder: " + name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open " + name);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<Library> lib;
    try {
        lib = readPackage(bytes, name);
    } catch (const PackageError& e) {
        return fail(e.what());
    }
    r.symbols().addLibrary(lib);
    info->total_ = double(bytes.size());
    info->dispatchEvent(Event(events::OPEN));

    std::shared_ptr<DisplayObject> content;
    if (!lib->mainSymbol.empty()) {
        ConstructingScope scope(info);
        content = r.symbols().instantiate(lib, lib->symbolIndex(lib->mainSymbol));
        content->setLoaderInfo(info);
    }
    info->content_ = content;
    // The table has been read; the rest of the bytes follow.
    double table = double(std::min<std::size_t>(packageTableSize(bytes), bytes.size()));
    for (double loaded : {table, info->total_}) {
        info->loaded_ = loaded;
        info->dispatchEvent(ProgressEvent(events::PROGRESS, loaded, info->total_));
    }
    if (content) addChild(content);
    info->dispatchEvent(Event(events::INIT));
    info->dispatchEvent(Event(events::COMPLETE));
}

}  // namespace rt
