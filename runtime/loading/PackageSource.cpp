#include "runtime/loading/PackageSource.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace rt {

std::string resolvePackagePath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return "";
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and
    // fall under 0x20.
    for (unsigned char c : name) if (c < 0x20 || c == 0x7f) return "";
    std::size_t start = 0;
    // The <= gives a trailing slash one last, empty part: for "a/" start reaches 2, the size, and
    // the name is refused.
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
            // One digit for each half of the byte: a space, 0x20, becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FolderPackageSource::address(const std::string& name) const {
    std::string path = resolvePackagePath(folder_, name);
    return path.empty() ? "" : fileAddress(path);
}

void FolderPackageSource::fetch(const std::string& name, PackageReply reply) {
    std::string path = resolvePackagePath(folder_, name);
    if (path.empty()) return reply.failed("refused module name outside the package folder: " + name);
    // C's streams, not C++'s: the page links this too (it never reads a file), and C++'s
    // streams would bring every locale facet into its download.
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> in(std::fopen(path.c_str(), "rb"));
    if (!in) return reply.failed("cannot open " + name);
    // In large reads to the end (a byte at a time is several ms for a game's package), which
    // needs no size: a pipe tells none.
    std::vector<std::uint8_t> bytes;
    std::size_t got = 0;
    int error = 0;
    do {
        bytes.resize(got + std::max<std::size_t>(got, 65536));
        errno = 0;
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, in.get());
        error = errno;
    } while (got == bytes.size());
    // A folder opens as a file too, whose reading fails.
    if (std::ferror(in.get()))
        return reply.failed(error == EISDIR ? name + ": is a folder, not a package" : "cannot read " + name);
    bytes.resize(got);
    reply.done(std::move(bytes));
}

}  // namespace rt
