#pragma once
// The languages the game speaks, which one the system asks for, and the words the backends'
// own code says in it (the grown-up check, the "Ad" mark, the window title). The words come
// from the catalogues in assets/lang, made into a table at build time; the pictures' words are
// in each language's game package, which LanguagePackages fetches.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/loading/PackageSource.hpp"

namespace backend {

struct Language {
    std::string_view code, name, font;
    bool rightToLeft = false;
};

// Every language the game speaks, in the order of their codes.
std::vector<Language> languages();
// The language of `code` ("pt"), or nothing.
const Language* findLanguage(std::string_view code);

// The language part of a locale or a language tag ("pt_BR.UTF-8", "zh-Hans-CN", "AR"), in
// small letters; "" for no language ("", "C", "POSIX", "C.UTF-8").
std::string localeLanguage(std::string_view locale);

struct LanguageChoice {
    std::string code;   // a language the game speaks
    std::string asked;  // when the system asked for one it does not speak: what it asked for
};
// The language `locale` asks for; the build's default when it names none, English when the
// game does not speak it.
LanguageChoice chooseLanguage(std::string_view locale);
// The desktop's: from LC_ALL, LC_MESSAGES or LANG, the first that is set and not empty.
LanguageChoice desktopLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// The words of one language.
class Words {
public:
    explicit Words(std::string_view code);  // a language the game does not speak: English
    const Language& language() const { return language_; }
    // The words of `key`; every catalogue has every key (the build checks), so English, and
    // then the key itself, only answer for a key the catalogues lack.
    std::string operator()(std::string_view key) const;
    // The words of `key` with "{name}" filled in by `value`.
    std::string fill(std::string_view key, std::string_view name, std::string_view value) const;

private:
    Language language_;
};

// Modules from `inner`, with the game module's words in one language. English is the package
// folder itself. Every other language has its folder <code>/ there, holding either an overlay
// of the English game package with only the pictures that carry words (the desktop's: each
// language costs its words only), or a whole game package (the page's, which downloads only
// one language and so does best with one file). Addresses stay the same in every language,
// so the game's links do too.
class LanguagePackages : public rt::PackageSource {
public:
    enum class Kind { Overlay, Whole };
    LanguagePackages(rt::PackageSource& inner, std::string code, std::string gameModule, Kind kind)
        : inner_(inner), code_(std::move(code)), gameModule_(std::move(gameModule)), kind_(kind) {}
    std::string address(const std::string& name) const override { return inner_.address(name); }
    void fetch(const std::string& name, rt::PackageReply reply) override { inner_.fetch(nameFor(name), std::move(reply)); }
    std::string overlay(const std::string& name) const override;
    // The name `inner` is asked for when module `name` is.
    std::string nameFor(const std::string& name) const;

private:
    bool inFolder(const std::string& name) const { return code_ != "en" && name == gameModule_; }

    rt::PackageSource& inner_;
    std::string code_, gameModule_;
    Kind kind_;
};

}  // namespace backend
