#pragma once
// The symbols of the loaded packages by name, and the classes bound to them: creating a
// symbol that is bound to a registered class runs that class's constructor.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Errors.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/loading/Library.hpp"

namespace rt {

class SymbolTable {
public:
    using Factory = std::function<std::shared_ptr<DisplayObject>()>;
    using Found = std::pair<std::shared_ptr<const Library>, int>;

    // A library's symbols become known by name; an earlier library keeps a name it has.
    void addLibrary(std::shared_ptr<const Library> library);
    std::size_t libraryCount() const { return libraries_.size(); }
    Found find(const std::string& symbolName) const;
    Found findSound(const std::string& soundName) const;

    void registerClass(const std::string& className, Factory factory);
    template <class T>
    void registerClass(const std::string& className) {
        registerClass(className, [] { return std::static_pointer_cast<DisplayObject>(std::make_shared<T>()); });
    }
    bool hasClass(const std::string& className) const { return classes_.count(className) != 0; }

    // Creates an instance of a symbol: its bound class, or a plain clip or button. With a
    // placement, the object is placed before its class's constructor body runs, as an editor
    // instance is.
    std::shared_ptr<DisplayObject> instantiate(const std::shared_ptr<const Library>& library, int symbolIndex,
                                               const Placement* placement = nullptr);
    std::shared_ptr<DisplayObject> instantiate(const std::string& symbolName);
    // Creates a symbol and checks that it is of the class the caller expects.
    template <class T>
    std::shared_ptr<T> create(const std::string& symbolName) {
        auto obj = std::dynamic_pointer_cast<T>(instantiate(symbolName));
        if (!obj) throw ArgumentError("symbol " + symbolName + " is not of the expected class");
        return obj;
    }

    // The symbol a bound class's constructor is being run for, and its placement (taken once).
    struct Pending {
        std::shared_ptr<const Library> library;
        int index = -1;
        const Placement* placement = nullptr;
    };
    Pending takePending() { return std::exchange(pending_, Pending{}); }

private:
    std::vector<std::shared_ptr<const Library>> libraries_;
    std::map<std::string, Factory> classes_;
    Pending pending_;
};

}  // namespace rt
