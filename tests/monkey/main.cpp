// td_monkey: runs the app under random input for each seed and checks it after every event.
//   td_monkey [--seeds FIRST[-LAST]] [--events N] [--out DIR]
// Prints one line per seed and a total; on a failure prints the seed and event index, writes
// DIR/monkey-SEED.script (the shortest event list found that still fails) and exits with 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Monkey.hpp"

namespace {

// Plays each seed in turn on a fresh run and driver: the driver picks an event from the run's
// present state, the event goes into a log, and the run applies and checks it. On a failure the
// log goes to the shrinker, and the shortened list becomes the script. Stats of finished seeds are
// printed and added up. The first failure ends the program, so later seeds are not tried.
void print(const char* label, const monkey::Stats& s, double seconds) {
    std::printf("%s events=%llu frames=%llu simulated=%.2fh covers=%llu shops=%llu kitchens=%llu finals=%llu "
                "play-throughs=%llu wall=%.1fs events/s=%.0f\n",
                label, (unsigned long long)s.events, (unsigned long long)s.frames, s.simulatedSeconds / 3600,
                (unsigned long long)s.covers, (unsigned long long)s.shops, (unsigned long long)s.kitchens,
                (unsigned long long)s.finals, (unsigned long long)s.playThroughs, seconds,
                seconds > 0 ? double(s.events) / seconds : 0.0);
    // Flushed so that a seed's line shows at once in a long run, even when stdout is a pipe or a
    // file.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t first = 1, last = 1, events = 100000;
    std::string out = ".";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options come in pairs, so a last word without a value is refused before its name is
        // looked at. Usage errors give 2, as 1 stands for a failed run.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "td_monkey: %s needs a value\n", a.c_str());
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--seeds") {
            // "5-9" gives first 5 and last 9; a plain "5" has no dash and gives 5 for both.
            std::size_t dash = v.find('-');
            first = std::strtoull(v.c_str(), nullptr, 10);
            last = dash == std::string::npos ? first : std::strtoull(v.c_str() + dash + 1, nullptr, 10);
        } else if (a == "--events") {
            events = std::strtoull(v.c_str(), nullptr, 10);
        } else if (a == "--out") {
            out = v;
        } else {
            std::fprintf(stderr, "usage: td_monkey [--seeds FIRST[-LAST]] [--events N] [--out DIR]\n");
            return 2;
        }
    }
    monkey::Stats total;
    auto started = std::chrono::steady_clock::now();
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<monkey::Event> log;
        log.reserve(std::size_t(events));
        monkey::Run run(seed);
        monkey::Driver driver(seed);
        for (std::uint64_t i = 0; i < events; ++i) {
            // Logged before it is applied, so that on a failure the log ends with the event that
            // set it off.
            log.push_back(driver.next(run));
            if (auto f = run.apply(log.back())) {
                std::printf("FAIL seed %llu event %zu: %s\n", (unsigned long long)seed, f->index, f->what.c_str());
                std::fflush(stdout);
                std::vector<monkey::Event> least = monkey::shrink(seed, log, *f);
                std::string file = out + "/monkey-" + std::to_string(seed) + ".script";
                std::ofstream(file) << monkey::script(seed, least, "monkey seed " + std::to_string(seed) + ", event " +
                                                                       std::to_string(f->index) + ": " + f->what);
                std::printf("shortest failing script: %s (%zu of %zu events)\n", file.c_str(), least.size(), f->index + 1);
                return 1;
            }
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        print(("seed " + std::to_string(seed)).c_str(), run.stats(), took.count());
        total += run.stats();
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // With a single seed the total would only repeat its line.
    if (last > first) print("total", total, took.count());
    return 0;
}
