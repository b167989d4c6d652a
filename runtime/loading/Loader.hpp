#pragma once
// Loading of a module package from the runtime's package source: open, progress, then
// load-complete or load-error. The module's main clip is created by its registered class as
// soon as the whole package has been read, before load-complete, and is shown inside the loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {

struct URLRequest {
    std::string url;
};

// Where the loaded module's code goes; recorded, as there is only one code domain here.
struct LoaderContext {
    enum class Domain { Child, Current } domain = Domain::Child;
    bool checkPolicyFile = false;
};

class LoaderInfo : public EventDispatcher {
public:
    LoaderInfo(std::string url, std::string loaderURL) : url_(std::move(url)), loaderURL_(std::move(loaderURL)) {}
    const std::string& url() const { return url_; }              // the module's own address
    const std::string& loaderURL() const { return loaderURL_; }  // the address of what loaded it
    double bytesLoaded() const { return loaded_; }
    double bytesTotal() const { return total_; }
    std::shared_ptr<DisplayObject> content() const { return content_.lock(); }
    // The modules whose loads led to this one, from the app's own module down to this one
    // (by the module name each package states); empty until the package has been read.
    const std::vector<std::string>& moduleChain() const { return chain_; }

    // The load information of the module whose main clip is being constructed right now.
    static std::shared_ptr<LoaderInfo> constructing();

private:
    friend class Loader;
    friend class ConstructingScope;
    friend class Runtime;
    std::string url_, loaderURL_;
    std::vector<std::string> chain_;
    double loaded_ = 0, total_ = 0;
    std::weak_ptr<DisplayObject> content_;
};

// Sets LoaderInfo::constructing() for the objects created in its lifetime.
class ConstructingScope {
public:
    explicit ConstructingScope(std::shared_ptr<LoaderInfo> info);
    ~ConstructingScope();

private:
    std::shared_ptr<LoaderInfo> previous_;
};

class Loader : public DisplayObjectContainer {
public:
    Loader();
    const std::shared_ptr<LoaderInfo>& contentLoaderInfo() const { return info_; }
    std::shared_ptr<DisplayObject> content() const { return info_ ? info_->content() : nullptr; }
    // Starts loading; the fetch starts at the next frame tick, after what is on show has been
    // drawn, and its events come as the package source answers.
    void load(const URLRequest& request, const LoaderContext& context = {});

private:
    void fetch(const std::string& name);
    // The load information of the module whose code holds this loader.
    std::shared_ptr<LoaderInfo> ownerInfo() const;
    void opened();
    void arrived(std::size_t loaded, std::size_t total);
    // The module's package, then its overlay if it has one.
    void finish(const std::vector<std::string>& parts, const std::vector<std::vector<std::uint8_t>>& bytes);
    void fail(const std::string& why);

    std::shared_ptr<LoaderInfo> info_;
    bool opened_ = false, progressed_ = false;
};

}  // namespace rt
