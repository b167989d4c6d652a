#pragma once
// The headless player: runs the app (HeadlessApp: the app loop on a virtual clock) and reads
// a script of input and checks, one command a line, printing every platform call as a line.
// It is also the replay tool for sessions recorded by the desktop app.

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/common/Printable.hpp"
#include "backends/headless/HeadlessApp.hpp"
#include "runtime/Runtime.hpp"

namespace headless {

struct PlayerOptions {
    double scale = 1;         // screenshots
    bool timestamps = false;  // "[ms] " before each line
    bool events = false;      // an "event <type> <target>" line for each of the app's own events
    // Every N frames a "hash" line: a hash of what the frame draws and one of the sound mixed
    // since the line before, so that two builds can be shown to play a script alike.
    int hashEvery = 0;
};

class Player {
public:
    // Input goes the app loop's way: to the platform's grown-up check while it is up, to the
    // game otherwise. Several players may share an app (one watching its events, say).
    Player(HeadlessApp& app, PlayerOptions options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs the script to its end; after the app quits, the rest is checked but not run.
    // Returns the exit status: 0, or 2 for a script error, which is reported on `err` with
    // its line number.
    int run(std::istream& script, std::ostream& err);
    // Runs one command; throws ScriptError for a bad one.
    void command(const std::string& line);

    // The object at a path of the app's stage (StagePaths.hpp), or null.
    std::shared_ptr<rt::DisplayObject> find(const std::string& path) const;

    // Its message quotes the script, with anything unprintable (a NUL byte, say) escaped.
    struct ScriptError : std::runtime_error {
        explicit ScriptError(const std::string& message) : std::runtime_error(backend::printable(message)) {}
    };

private:
    using Args = std::span<const std::string>;
    // One entry of the script language: its name, how many arguments it takes, what it does,
    // and what its arguments must be (throws ScriptError; null when any text will do).
    struct Command {
        const char* name;
        std::size_t arguments;
        void (Player::*run)(Args);
        void (*check)(Args) = nullptr;
    };
    static std::span<const Command> commands();
    // Checks one line, and runs it too with `runIt`.
    void command(const std::string& line, bool runIt);

    void wait(Args);
    void frames(Args);
    void move(Args);
    void down(Args);
    void up(Args);
    void leave(Args);
    void moveto(Args);
    void press(Args);
    void release(Args);
    void click(Args);
    void drag(Args);
    void key(Args);
    void show(Args);
    void screenshot(Args);
    void check(Args);

    void tree(Args);
    void background(Args);
    void foreground(Args);

    std::shared_ptr<rt::DisplayObject> require(const std::string& path) const;
    void moveTo(const std::string& path);
    std::string stateLine(const std::string& path, rt::DisplayObject& o) const;
    void treeLines(const std::string& path, rt::DisplayObject& o);
    void observe(const rt::Event& event);

    // Time passes through these, a turn of the loop at each frame's instant and one at the
    // end, so that with hashes on each frame is seen and heard.
    void advanceTo(rt::Time t);
    void advanceFrames(int n);
    void turnAt(rt::Time t);
    void afterFrame();

    HeadlessApp& app_;
    backend::AppLoop& loop_;
    rt::Runtime& runtime_;
    backend::AppPlatform& platform_;
    PlayerOptions options_;
    std::uint64_t soundHash_;
};

// Parses a duration: a number, then ms, s or m ("250ms", "1e3s", "2m"); throws
// Player::ScriptError.
rt::Time parseDuration(const std::string& text);

}  // namespace headless
