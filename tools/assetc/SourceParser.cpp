/*
 * Turns the text of the two source formats into ModuleSource, one line at a time. eachStatement()
 * splits a text into words and hands every non-blank line with its position to a handler: a lambda
 * for the module file, a SymbolParser for symbol files. The module format needs no context, while
 * the symbol format depends on the symbol and layer opened last. A faulty statement is reported
 * and dropped and reading goes on, so one run can list many faults. Names that refer to other
 * elements are stored unchecked.
 */
#include "SourceParser.hpp"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace assetc {

namespace {

// Everything from the first '#' is a comment, even in the middle of a word, as there is no
// quoting. "key 5 x=10 # slide" gives key, 5 and x=10.
std::vector<std::string> tokens(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The casts matter: the character tests are undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_')) return false;
    return true;
}

// The whole word must be used up, so "1.5px" and an empty word are refused. "inf" and "nan" do
// parse, hence the isfinite() test.
std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Ten minutes at 60 frames a second: far beyond any animation, and small enough that a slip
// of the keyboard cannot make the compiler build billions of empty frames.
constexpr int kMaxFrame = 36000;

// Frames count from 1. "0", "12a" and "36001" are all refused, and a value too large for an int
// fails through ec.
std::optional<int> frameNumber(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > kMaxFrame) return std::nullopt;
    return v;
}

// Walks the lines of one file; each handler reports its own faults.
template <class Handle>
void eachStatement(const std::string& text, const std::string& file, Handle handle) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Files with Windows line ends leave a carriage return here, since getline() removes only
        // the newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto t = tokens(line);
        // Handlers read t[0] without a test, so blank and comment-only lines must stop here; they
        // still count in n.
        if (!t.empty()) handle(SourcePos{file, n}, t);
    }
}

// The count n includes the statement's own keyword, so "label 3 intro" needs n = 3. On false the
// fault is already reported and the caller just returns.
bool arity(const std::vector<std::string>& t, std::size_t n, const SourcePos& at, Diagnostics& diag, const char* usage) {
    if (t.size() == n) return true;
    diag.error(at, std::string("expected: ") + usage);
    return false;
}

// Keeps the open symbol and the open layer as pointers into the vectors of the output. Growing
// such a vector can move its elements, so a layer is closed before another layer or symbol is
// added, and the pointer is then taken afresh from back(). finish() has to be called after the
// last statement, or the last layer goes unchecked.
class SymbolParser {
public:
    SymbolParser(ModuleSource& out, Diagnostics& diag) : out_(out), diag_(diag) {}

    void statement(const SourcePos& at, const std::vector<std::string>& t) {
        const std::string& w = t[0];
        if (w == "symbol" || w == "button") return startSymbol(at, t);
        // Also reached after a symbol line with the wrong number of words, because startSymbol()
        // then leaves no symbol open.
        if (!symbol_) return diag_.error(at, "'" + w + "' outside a symbol (start one with 'symbol NAME')");
        if (w == "class") {
            if (!arity(t, 2, at, diag_, "class NAME")) return;
            if (!isIdentifier(t[1])) return diag_.error(at, "class name '" + t[1] + "' is not an identifier");
            symbol_->className = t[1];
        } else if (w == "frames") {
            if (!arity(t, 2, at, diag_, "frames COUNT")) return;
            if (symbol_->button) return diag_.error(at, "a button always has 4 frames (up, over, down, hit)");
            auto n = frameNumber(t[1]);
            if (!n) return diag_.error(at, "frame count '" + t[1] + "' is not a whole number from 1 to " + std::to_string(kMaxFrame));
            symbol_->frames = *n;
            symbol_->framesAt = at;
        } else if (w == "label") {
            if (!arity(t, 3, at, diag_, "label FRAME NAME")) return;
            auto f = frameNumber(t[1]);
            if (!f) return diag_.error(at, "frame '" + t[1] + "' is not a whole number from 1 to " + std::to_string(kMaxFrame));
            symbol_->labels.push_back({at, *f, t[2]});
        } else if (w == "sound") {
            if (!arity(t, 3, at, diag_, "sound FRAME SOUND")) return;
            auto f = frameNumber(t[1]);
            if (!f) return diag_.error(at, "frame '" + t[1] + "' is not a whole number from 1 to " + std::to_string(kMaxFrame));
            symbol_->sounds.push_back({at, *f, t[2]});
        } else if (w == "layer") {
            if (!arity(t, 1, at, diag_, "layer")) return;
            // Must come before push_back(): it still reads the old layer, which the growing vector
            // may move.
            closeLayer();
            symbol_->layers.push_back({});
            symbol_->layers.back().at = at;
            layer_ = &symbol_->layers.back();
        } else if (w == "pic" || w == "sym" || w == "name" || w == "key") {
            if (!layer_) return diag_.error(at, "'" + w + "' outside a layer (start one with 'layer')");
            layerStatement(at, t);
        } else {
            diag_.error(at, "unknown statement '" + w + "'");
        }
    }

    void finish() { closeLayer(); }

private:
    // A wrong word count opens nothing, but a bad name is only reported: the symbol is still
    // added, so that the statements below it are checked too.
    void startSymbol(const SourcePos& at, const std::vector<std::string>& t) {
        closeLayer();
        if (!arity(t, 2, at, diag_, t[0] == "symbol" ? "symbol NAME" : "button NAME")) {
            symbol_ = nullptr;
            return;
        }
        if (!isIdentifier(t[1])) diag_.error(at, "symbol name '" + t[1] + "' is not an identifier");
        out_.symbols.push_back({});
        symbol_ = &out_.symbols.back();
        symbol_->at = at;
        symbol_->name = t[1];
        symbol_->button = t[0] == "button";
    }

    void layerStatement(const SourcePos& at, const std::vector<std::string>& t) {
        const std::string& w = t[0];
        if (w == "pic" || w == "sym") {
            if (!arity(t, 2, at, diag_, w == "pic" ? "pic PICTURE" : "sym SYMBOL")) return;
            if (!layer_->picture.empty() || !layer_->symbol.empty())
                return diag_.error(at, "a layer holds one picture or one symbol; start a new layer");
            (w == "pic" ? layer_->picture : layer_->symbol) = t[1];
            layer_->contentAt = at;
        } else if (w == "name") {
            if (!arity(t, 2, at, diag_, "name INSTANCE")) return;
            if (!layer_->name.empty()) return diag_.error(at, "the layer already has the name " + layer_->name);
            layer_->name = t[1];
        } else {
            key(at, t);
        }
    }

    // The key is built in a local and added only once the whole line has passed, so a faulty line
    // leaves no half-filled key. Properties not given stay unset, which lets the timeline take
    // them from the previous key.
    void key(const SourcePos& at, const std::vector<std::string>& t) {
        if (t.size() < 2) return diag_.error(at, "expected: key FRAME [off | x= y= s= sx= sy= r= a= tween=]");
        KeySource k;
        k.at = at;
        auto f = frameNumber(t[1]);
        if (!f) return diag_.error(at, "frame '" + t[1] + "' is not a whole number from 1 to " + std::to_string(kMaxFrame));
        k.frame = *f;
        // Strictly rising frames are a rule the timeline builder needs: it divides by the distance
        // between two neighbouring keys, which must not be 0.
        if (!layer_->keys.empty() && layer_->keys.back().frame >= k.frame)
            return diag_.error(at, "key frame " + t[1] + " must come after the layer's previous key (frame " +
                                       std::to_string(layer_->keys.back().frame) + ")");
        if (t.size() >= 3 && t[2] == "off") {
            if (t.size() > 3) return diag_.error(at, "an 'off' key takes no properties");
            k.off = true;
            layer_->keys.push_back(k);
            return;
        }
        // Property names as written, kept apart from the slots because s fills the slots of both
        // sx and sy.
        std::set<std::string> given;
        for (std::size_t i = 2; i < t.size(); ++i) {
            auto eq = t[i].find('=');
            if (eq == std::string::npos) return diag_.error(at, "expected name=value, got '" + t[i] + "'");
            std::string prop = t[i].substr(0, eq), value = t[i].substr(eq + 1);
            if (prop == "tween") {
                static const std::pair<const char*, Ease> eases[] = {
                    {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out}, {"inout", Ease::InOut}};
                Ease e = Ease::None;
                for (auto& [text, ease] : eases)
                    if (value == text) e = ease;
                // None is never in the table, so it can stand for "no match" here and for "no
                // tween yet" in the next test.
                if (e == Ease::None) return diag_.error(at, "tween '" + value + "' is not linear, in, out or inout");
                if (k.tween != Ease::None) return diag_.error(at, "tween given twice");
                k.tween = e;
                continue;
            }
            std::optional<double>* slot = prop == "x"    ? &k.x
                                          : prop == "y"  ? &k.y
                                          : prop == "sx" ? &k.scaleX
                                          : prop == "sy" ? &k.scaleY
                                          : prop == "r"  ? &k.rotation
                                          : prop == "a"  ? &k.alpha
                                                         : nullptr;
            // s borrows the slot of scaleX, and the value is copied to scaleY at the end of the
            // loop: s=2 sets both to 2.
            if (prop == "s") slot = &k.scaleX;
            if (!slot) return diag_.error(at, "unknown key property '" + prop + "'");
            auto v = number(value);
            if (!v) return diag_.error(at, "'" + value + "' is not a number");
            if (prop == "a" && (*v < 0 || *v > 1)) return diag_.error(at, "alpha " + value + " is outside 0..1");
            // "sx=1 sy=2" is fine, but "s=2 sx=1" clashes in either order, so the result never
            // depends on which was written last.
            bool clash = given.count(prop) || (prop == "s" && (given.count("sx") || given.count("sy"))) ||
                         ((prop == "sx" || prop == "sy") && given.count("s"));
            if (clash) return diag_.error(at, prop + " given twice (s sets both sx and sy)");
            given.insert(prop);
            *slot = v;
            if (prop == "s") k.scaleY = v;
        }
        layer_->keys.push_back(k);
    }

    // Runs the checks that need the complete layer. Clearing layer_ first makes a second call do
    // nothing, so callers need not know whether a layer is open.
    void closeLayer() {
        if (!layer_) return;
        LayerSource& l = *layer_;
        layer_ = nullptr;
        if (l.picture.empty() && l.symbol.empty()) diag_.error(l.at, "layer without content (give it 'pic' or 'sym')");
        if (l.keys.empty()) diag_.error(l.at, "layer without keys (it would never show)");
        // A tween moves towards the next key, which was not yet known when its own line was read.
        // With "key 1 tween=in" and then "key 10 off" the fault is reported at key 1.
        for (std::size_t i = 0; i < l.keys.size(); ++i) {
            if (l.keys[i].tween == Ease::None) continue;
            if (i + 1 == l.keys.size())
                diag_.error(l.keys[i].at, "tween on the layer's last key: there is no key to move to");
            else if (l.keys[i + 1].off)
                diag_.error(l.keys[i].at, "tween into an 'off' key: there is nothing to move to");
        }
    }

    ModuleSource& out_;
    Diagnostics& diag_;
    SymbolSource* symbol_ = nullptr;
    LayerSource* layer_ = nullptr;
};

}  // namespace

void parseModuleFile(const std::string& text, const std::string& file, ModuleSource& out, Diagnostics& diag) {
    out.at = {file, 1};
    bool named = false;
    eachStatement(text, file, [&](const SourcePos& at, const std::vector<std::string>& t) {
        const std::string& w = t[0];
        if (w == "module") {
            if (!arity(t, 2, at, diag, "module NAME")) return;
            if (named) return diag.error(at, "the module is already named " + out.name);
            if (!isIdentifier(t[1])) return diag.error(at, "module name '" + t[1] + "' is not an identifier");
            out.name = t[1];
            // Set only for an accepted name, so after a refused one a later module line can still
            // name the module.
            named = true;
        } else if (w == "main") {
            if (!arity(t, 2, at, diag, "main SYMBOL")) return;
            if (!out.mainSymbol.empty()) return diag.error(at, "the main symbol is already " + out.mainSymbol);
            out.mainSymbol = t[1];
            out.mainAt = at;
        } else if (w == "sound") {
            if (!arity(t, 3, at, diag, "sound NAME FILE.ogg")) return;
            if (!isIdentifier(t[1])) return diag.error(at, "sound name '" + t[1] + "' is not an identifier");
            // Only a bare name gets through: "fx/a.ogg", "..\a.ogg" and ".a.ogg" are refused.
            if (t[2].find('/') != std::string::npos || t[2].find('\\') != std::string::npos || t[2].starts_with("."))
                return diag.error(at, "sound file '" + t[2] + "' must be a plain file name");
            out.sounds.push_back({at, t[1], t[2]});
        } else {
            diag.error(at, "unknown statement '" + w + "'");
        }
    });
    if (!named) diag.error(out.at, "missing 'module NAME'");
}

// Adds to the symbols already in out, so several files can be read into one module. The parser
// lives for one file, and a symbol cannot continue in the next.
void parseSymbolFile(const std::string& text, const std::string& file, ModuleSource& out, Diagnostics& diag) {
    SymbolParser parser(out, diag);
    eachStatement(text, file, [&](const SourcePos& at, const std::vector<std::string>& t) { parser.statement(at, t); });
    parser.finish();
}

}  // namespace assetc
