/*
 * Finds symbols and sounds by asking the libraries in the order they were added, and builds
 * display objects from symbols. A name is first resolved to a library and an index, which the
 * indexed instantiate() turns into an object. Buttons, and symbols without a class name, are built
 * directly. The others go through a registered factory, which takes no arguments, so the symbol
 * and placement wait in pending_ for takePending() while it runs.
 */
#include "runtime/loading/SymbolTable.hpp"

#include "runtime/core/Errors.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/SimpleButton.hpp"

namespace rt {

void SymbolTable::addLibrary(std::shared_ptr<const Library> library) { libraries_.push_back(std::move(library)); }

SymbolTable::Found SymbolTable::find(const std::string& name) const {
    for (auto& lib : libraries_)
        if (int i = lib->symbolIndex(name); i >= 0) return {lib, i};
    // Nothing found gives a null library with index 0, so callers must test the library and not
    // the index.
    return {};
}

SymbolTable::Found SymbolTable::findSound(const std::string& name) const {
    for (auto& lib : libraries_)
        if (int i = lib->soundIndex(name); i >= 0) return {lib, i};
    return {};
}

void SymbolTable::registerClass(const std::string& className, Factory factory) {
    classes_[className] = std::move(factory);
}

std::shared_ptr<DisplayObject> SymbolTable::instantiate(const std::shared_ptr<const Library>& library, int index,
                                                       const Placement* placement) {
    if (!library || index < 0 || index >= int(library->symbols.size()))
        throw ArgumentError("no such symbol to create");
    const SymbolDef& def = library->symbols[index];
    if (def.kind == SymbolDef::Kind::Button) return make<SimpleButton>(library, index);
    if (!def.className.empty()) {
        auto it = classes_.find(def.className);
        if (it == classes_.end()) throw ArgumentError("class " + def.className + " of symbol " + def.name + " is not registered");
        // A constructor may itself instantiate symbols, so the outer pending entry is put aside
        // and restored afterwards, also when the factory throws. The placement is borrowed and
        // must stay valid while the factory runs.
        Pending saved = std::exchange(pending_, Pending{library, index, placement});
        std::shared_ptr<DisplayObject> obj;
        try {
            obj = it->second();
        } catch (...) {
            pending_ = saved;
            throw;
        }
        pending_ = saved;
        return obj;
    }
    return make<MovieClip>(library, index);
}

std::shared_ptr<DisplayObject> SymbolTable::instantiate(const std::string& symbolName) {
    auto [lib, index] = find(symbolName);
    if (!lib) throw ArgumentError("unknown symbol " + symbolName);
    return instantiate(lib, index);
}

}  // namespace rt
