/*
 * Answers language and word queries by scanning a table compiled in from WordTables.inc. A locale
 * string is cut to its leading letters, checked against the table and settled into a code, from
 * which Words takes its language. Each word lookup then tries that language, English and last the
 * key itself. Language values hold views of the table's strings, not copies.
 */
#include "backends/common/Language.hpp"

#include <cctype>

#include "Settings.hpp"

namespace backend {

namespace {

struct WordEntry {
    const char* key;
    const char* text;
};
struct LanguageEntry {
    const char* code;
    const char* name;
    const char* font;
    bool rightToLeft;
    const WordEntry* words;
    int count;
};

#include "WordTables.inc"

const LanguageEntry* entry(std::string_view code) {
    for (const LanguageEntry& l : kLanguageTable)
        if (code == l.code) return &l;
    return nullptr;
}

const char* lookUp(const LanguageEntry* l, std::string_view key) {
    if (l)
        for (int i = 0; i < l->count; ++i)
            if (key == l->words[i].key) return l->words[i].text;
    return nullptr;
}

Language asLanguage(const LanguageEntry& l) { return {l.code, l.name, l.font, l.rightToLeft}; }

}  // namespace

std::vector<Language> languages() {
    std::vector<Language> out;
    for (const LanguageEntry& l : kLanguageTable) out.push_back(asLanguage(l));
    return out;
}

const Language* findLanguage(std::string_view code) {
    // Built on the first call and kept, so the pointer handed out stays valid afterwards.
    static const std::vector<Language> all = languages();
    for (const Language& l : all)
        if (l.code == code) return &l;
    return nullptr;
}

std::string localeLanguage(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // The cast is needed because isalpha is undefined for a negative char, which a non-ASCII
        // byte can be.
        if (!std::isalpha((unsigned char)c)) break;  // "_BR", "-Hans", ".UTF-8", "@euro"
        code += char(std::tolower((unsigned char)c));
    }
    return code == "c" || code == "posix" ? "" : code;
}

LanguageChoice chooseLanguage(std::string_view locale) {
    std::string code = localeLanguage(locale);
    if (code.empty()) return {settings::kDefaultLanguage, ""};
    if (findLanguage(code)) return {code, ""};
    return {"en", std::string(locale)};
}

LanguageChoice desktopLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first non-empty variable decides alone: "C" in lcAll gives the build's default even when
    // lang is "pt_BR".
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) return chooseLanguage(v);
    return chooseLanguage("");
}

Words::Words(std::string_view code) {
    const LanguageEntry* l = entry(code);
    // The English entry is dereferenced untested, so the table must keep a row with code "en".
    language_ = asLanguage(l ? *l : *entry("en"));
}

std::string Words::operator()(std::string_view key) const {
    if (const char* t = lookUp(entry(language_.code), key)) return t;
    if (const char* t = lookUp(entry("en"), key)) return t;
    return std::string(key);
}

std::string Words::fill(std::string_view key, std::string_view name, std::string_view value) const {
    std::string text = (*this)(key), slot = "{" + std::string(name) + "}";
    // Fills the first slot only; a text without the slot comes back unchanged.
    if (std::size_t at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
    return text;
}

std::string LanguagePackages::nameFor(const std::string& name) const {
    return kind_ == Kind::Whole && inFolder(name) ? code_ + "/" + name : name;
}

// An empty result means the module has no overlay.
std::string LanguagePackages::overlay(const std::string& name) const {
    return kind_ == Kind::Overlay && inFolder(name) ? code_ + "/" + name : "";
}

}  // namespace backend
