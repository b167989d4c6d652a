#pragma once
// Error messages of the asset compiler, each as "file:line: message" so that editors can jump
// to the place. The compiler keeps going after an error where it can, to report them all.

#include <string>
#include <vector>

namespace assetc {

struct SourcePos {
    std::string file;
    int line = 0;
};

class Diagnostics {
public:
    void error(const SourcePos& at, const std::string& message) {
        messages_.push_back(at.file + ":" + std::to_string(at.line) + ": " + message);
    }
    // A message already placed (from another Diagnostics).
    void raw(const std::string& message) { messages_.push_back(message); }
    bool failed() const { return !messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

}  // namespace assetc
