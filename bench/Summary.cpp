// The collecting reporter and the closing table of comparisons.
#include "bench/Summary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace bench {

namespace {

// Turns a list of registered comparisons into a closing table. The registration functions append
// to one shared list, so they must run before RunWithSummary, which fills in default flags, runs
// the benchmarks through a reporter that keeps one real time per benchmark, and then looks each
// comparison's names up in those times. Peer times live in a second shared map, filled by
// SetPeerTime or the command line and read only while the table is printed. Ratios are the
// measured time over the other one, so lower is better. A missed goal shows in the table but does
// not change the exit code.
enum class Kind { Floor, Ratio, Share, Goal, Time, Peer };

// The names are matched as text against the keys the reporter stores, so a misspelt one shows up
// as not measured.
struct Comparison {
    Kind kind;
    std::string label;
    std::string name;
    std::string other;  // the floor, the part or the peer
    double goal;        // a ratio for a floor or a peer (0: none), nanoseconds for a goal or a time
};

// Built on first use, so it is ready whenever a caller first registers something, even during
// static initialisation.
std::map<std::string, double>& PeerTimes() {
    static std::map<std::string, double> times;
    return times;
}

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

double ToNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return value;
        case benchmark::kMicrosecond: return value * 1e3;
        case benchmark::kMillisecond: return value * 1e6;
        case benchmark::kSecond: return value * 1e9;
    }
    // Reached only for a unit outside the four above; the value then passes through unscaled.
    return value;
}

// Keeps the median of the repetitions of each benchmark, or its one run when not repeated.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run leaves no entry, which the table later treats as not measured.
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // One run out of several repetitions is passed over, or it could stand in for the
            // median.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_unit != benchmark::kTime) continue;
            // The key is the function name without arguments or option suffixes, so variants of
            // one benchmark share an entry and the last one reported wins.
            times[run.run_name.function_name] = ToNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
        }
    }

    std::map<std::string, double> times;
};

// The unit is chosen before rounding: 250000 ns gives "250.00 us", while 999.96 ns still prints as
// "1000.0 ns".
std::string Duration(double ns) {
    char text[32];
    if (ns < 1e3)
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    return text;
}

// Reaching the goal exactly counts as met; a NaN compares false and so is not met.
const char* Verdict(double value, double goal) { return value <= goal ? "met" : "NOT MET"; }

void PrintRatio(const Comparison& c, double ns, double otherNs, double goalRatio) {
    const double ratio = ns / otherNs;
    if (goalRatio > 0) {
        std::printf("%-40s %12s %12s %7.2fx %7.2fx %s\n", c.label.c_str(), Duration(ns).c_str(),
                    Duration(otherNs).c_str(), ratio, goalRatio, Verdict(ratio, goalRatio));
    } else {
        std::printf("%-40s %12s %12s %7.2fx %8s\n", c.label.c_str(), Duration(ns).c_str(), Duration(otherNs).c_str(),
                    ratio, "info");
    }
}

bool HasGoal(const Comparison& c) {
    return c.kind == Kind::Goal || ((c.kind == Kind::Floor || c.kind == Kind::Peer) && c.goal > 0);
}

// A goal whose figure is missing (its benchmark failed, or its floor did) is not met. A run that
// selects benchmarks on purpose (--benchmark_filter) leaves out what it did not select.
void PrintUnmeasured(const Comparison& c, bool filtered) {
    // Rows for information only are dropped without a trace when their figure is missing.
    if (!HasGoal(c) || filtered) return;
    std::printf("%-40s %12s %12s %8s %8s NOT MET (not measured)\n", c.label.c_str(), "-", "-", "-", "-");
}

void PrintSummary(const std::map<std::string, double>& times, bool filtered) {
    std::printf("\n%-40s %12s %12s %8s %8s\n", "Figure", "measured", "against", "ratio", "goal");
    for (const Comparison& c : Comparisons()) {
        const auto measured = times.find(c.name);
        if (measured == times.end()) {
            PrintUnmeasured(c, filtered);
            continue;
        }
        const double ns = measured->second;
        switch (c.kind) {
            case Kind::Floor:
            case Kind::Ratio: {
                const auto other = times.find(c.other);
                if (other == times.end()) {
                    // Here continue moves on to the next comparison, whereas break would only
                    // leave the switch.
                    PrintUnmeasured(c, filtered);
                    continue;
                }
                PrintRatio(c, ns, other->second, c.kind == Kind::Floor ? c.goal : 0);
                break;
            }
            case Kind::Share: {
                const auto other = times.find(c.other);
                if (other == times.end()) continue;  // information only
                const double ratio = ns / other->second;
                // The share is the inverse of the ratio: a paint of 200 us with a part of 50 us
                // gives 4.00x and a share of 25%.
                std::printf("%-40s %12s %12s %7.2fx %8s (share %.0f%%)\n", c.label.c_str(), Duration(ns).c_str(),
                            Duration(other->second).c_str(), ratio, "info", 100.0 / ratio);
                break;
            }
            case Kind::Goal:
                // The time is divided by its goal, so the goal column is fixed at 1.00x: 300 us
                // against 250 us shows 1.20x, NOT MET.
                std::printf("%-40s %12s %12s %7.2fx %8s %s\n", c.label.c_str(), Duration(ns).c_str(),
                            Duration(c.goal).c_str(), ns / c.goal, "1.00x", Verdict(ns, c.goal));
                break;
            case Kind::Time:
                std::printf("%-40s %12s %12s %7.2fx %8s\n", c.label.c_str(), Duration(ns).c_str(),
                            Duration(c.goal).c_str(), ns / c.goal, "info");
                break;
            case Kind::Peer: {
                // Looked up only now, so a peer's time may be set after its comparison is
                // registered. Without one, the row keeps the measured time and the goal but gives
                // no verdict.
                const auto peer = PeerTimes().find(c.other);
                if (peer == PeerTimes().end()) {
                    char goal[16] = "info";
                    if (c.goal > 0) std::snprintf(goal, sizeof goal, "%.2fx", c.goal);
                    std::printf("%-40s %12s %12s %8s %8s skipped: no %s figure\n", c.label.c_str(),
                                Duration(ns).c_str(), "-", "-", goal, c.other.c_str());
                    break;
                }
                PrintRatio(c, ns, peer->second, c.goal);
                break;
            }
        }
    }
}

// Matches by prefix, so "--benchmark_repetitions" finds "--benchmark_repetitions=3". The search
// starts at 1 to pass over the program name.
bool HasFlag(const std::vector<char*>& args, const char* flag) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strncmp(args[i], flag, std::strlen(flag)) == 0) return true;
    }
    return false;
}

}  // namespace

void CompareWithFloor(std::string label, std::string name, std::string floorName, double goalRatio) {
    Comparisons().push_back({Kind::Floor, std::move(label), std::move(name), std::move(floorName), goalRatio});
}

void ShowRatio(std::string label, std::string name, std::string otherName) {
    Comparisons().push_back({Kind::Ratio, std::move(label), std::move(name), std::move(otherName), 0});
}

void CompareWithPeer(std::string label, std::string name, std::string peerName, double goalRatio) {
    Comparisons().push_back({Kind::Peer, std::move(label), std::move(name), std::move(peerName), goalRatio});
}

// A second time for the same peer replaces the first.
void SetPeerTime(const std::string& peerName, double ns) { PeerTimes()[peerName] = ns; }

void ShowShare(std::string label, std::string name, std::string partName) {
    Comparisons().push_back({Kind::Share, std::move(label), std::move(name), std::move(partName), 0});
}

void CompareWithGoal(std::string label, std::string name, double goalNs) {
    Comparisons().push_back({Kind::Goal, std::move(label), std::move(name), {}, goalNs});
}

void ShowAgainstTime(std::string label, std::string name, double ns) {
    Comparisons().push_back({Kind::Time, std::move(label), std::move(name), {}, ns});
}

int RunWithSummary(int argc, char** argv) {
    // Several short repetitions in random order and their median hold up better on a busy machine
    // than one long run of each benchmark after the other; the command line can still ask for
    // anything else.
    // --peer_time=NAME:NANOSECONDS hands in the time of a peer measured by another program.
    std::vector<char*> args;
    static constexpr char PeerFlag[] = "--peer_time=";
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], PeerFlag, sizeof PeerFlag - 1) == 0) {
            const std::string value = argv[i] + sizeof PeerFlag - 1;
            // Splitting at the last colon lets a name contain colons: "a:b:1500" is peer "a:b" at
            // 1500 ns. A value with no colon is ignored.
            const std::size_t colon = value.rfind(':');
            if (colon != std::string::npos) SetPeerTime(value.substr(0, colon), std::atof(value.c_str() + colon + 1));
            // Kept out of args, since Google Benchmark would report the flag as unrecognised and
            // the run would end with 1.
            continue;
        }
        args.push_back(argv[i]);
    }
    // Writable arrays rather than literals, because args holds pointers to non-const char.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!HasFlag(args, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        // Added only along with the default repetitions; someone who sets their own count still
        // sees each repetition printed.
        if (!HasFlag(args, "--benchmark_report_aggregates_only")) args.push_back(aggregates);
    }
    if (!HasFlag(args, "--benchmark_min_time")) args.push_back(minTime);
    if (!HasFlag(args, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    // Must be read before Initialize, which removes the flags it recognises from args.
    const bool filtered = HasFlag(args, "--benchmark_filter");
    int count = static_cast<int>(args.size());
    // Added after the count is taken, so the list ends in a null pointer as argv does without
    // counting it as an argument.
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter.times, filtered);
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
