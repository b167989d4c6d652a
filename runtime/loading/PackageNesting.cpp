// Instantiating a symbol builds its children recursively: a cycle never ends, and very deep
// nesting would exhaust the stack of whoever builds it. Checked without recursion here.
#include <algorithm>

#include "runtime/loading/PackageReader.hpp"

namespace rt::package {

// Walks the placements depth first with its own stack, visiting each symbol once however many
// roots reach it. Each p.ref of kind Symbol is used as an index unchecked, so assemble() must have
// checked the references first.
void checkNesting(const Table& table, const Library& lib) {
    std::size_t n = lib.symbols.size();
    std::vector<std::vector<std::uint32_t>> children(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (const FrameDef& f : lib.symbols[i].frames)
            for (const Placement& p : f.children)
                if (p.kind == Placement::Kind::Symbol) children[i].push_back(p.ref);
        // A child placed in several frames is kept once: refs 5, 2, 5 become 2, 5.
        std::sort(children[i].begin(), children[i].end());
        children[i].erase(std::unique(children[i].begin(), children[i].end()), children[i].end());
    }
    // Open means still on the stack, so meeting an Open child closes a cycle; Done means the depth
    // is final.
    enum : std::uint8_t { Unseen, Open, Done };
    std::vector<std::uint8_t> state(n, Unseen);
    std::vector<int> depth(n, 1);
    struct Step {
        std::uint32_t symbol;
        std::size_t next;
    };
    std::vector<Step> stack;
    for (std::uint32_t root = 0; root < n; ++root) {
        if (state[root] != Unseen) continue;
        stack.push_back({root, 0});
        state[root] = Open;
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.next < children[top.symbol].size()) {
                std::uint32_t c = children[top.symbol][top.next++];
                if (state[c] == Open) table.fail("symbol " + lib.symbols[c].name + " contains itself");
                if (state[c] == Unseen) {
                    state[c] = Open;
                    stack.push_back({c, 0});
                }
                // The push may have moved the stack's storage, so top must be fetched anew before
                // it is used again.
                continue;
            }
            std::uint32_t s = top.symbol;
            // The children are all Done by now. A leaf keeps depth 1, its parent gets 2, and a
            // symbol holding both gets 3.
            for (std::uint32_t c : children[s]) depth[s] = std::max(depth[s], depth[c] + 1);
            if (depth[s] > kMaxSymbolNesting)
                table.fail("symbol " + lib.symbols[s].name + " nests deeper than " + std::to_string(kMaxSymbolNesting) +
                           " levels");
            state[s] = Done;
            stack.pop_back();
        }
    }
}

}  // namespace rt::package
