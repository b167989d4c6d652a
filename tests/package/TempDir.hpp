/*
 * Gives a test a folder of its own: the constructor creates it under a unique name, the write
 * methods fill it by relative path, and the destructor deletes it.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "td-package-XXXXXX").string();
        // mkdtemp replaces the Xs in place, so pattern holds the real name only after this call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

    // Writes a file below the folder, creating its parents.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    template <class Bytes>
    void writeBytes(const std::string& rel, const Bytes& bytes) const {
        write(rel, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::filesystem::path path_;
};
