// Start-up of the designer, from the process start to the first painted window, beside plain Qt
// programs: the designer's controls as plain Qt widgets in the same face and style, set before the
// first widget (its floor: what the toolkit's widgets take before anything of the designer's own,
// its plot and its recalculation), a bare window with one label (what any window that shows text
// pays: the font database and one face) and an empty window.
//
// Each run starts the program with the first-paint probe preloaded; the probe writes the time since
// the start into a pipe and ends the process right after the first paint, so shut-down is never
// counted. Two measures:
//  - instructions (--instructions): each program once under callgrind, which counts every
//    instruction the process runs up to the first paint, the dynamic linker's among them. The
//    count repeats within about 0.1% from run to run whatever the load, so it carries the goal;
//    Qt's hash seed is fixed for it, so that no table is laid out differently from run to run.
//  - wall time and peak memory (maximum resident set): the programs take turns, after a few
//    warm-up runs each, so all see the same caches and the same load, and the medians are
//    compared. Times swing by a tenth between runs on a busy machine, so they are shown for
//    information; the peak memory keeps its goal.
//   startup_bench [--instructions] [--runs N] [--platform NAME] [--also label=path]...
// --platform picks the Qt platform (offscreen unless given; xcb on a real X server such as Xvfb,
// with DISPLAY set). --also adds another program to the turns, shown against the floors as well.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr double InstructionGoal = 1.01;  // against the controls in plain Qt
constexpr double MemoryGoal = 1.1;
constexpr int WarmUpRuns = 3;
constexpr int ReportTimeoutMs = 20000;
constexpr int CallgrindTimeoutMs = 300000;  // a Qt start-up under callgrind takes a few seconds

struct Program {
    const char* label;
    const char* path;
};

struct Sample {
    double ms;
    double maxRssMiB;
};

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool IsOurVariable(std::string_view entry) {
    for (const char* name :
         {"LD_PRELOAD=", "QT_QPA_PLATFORM=", "BIQUAD_PROBE_FD=", "BIQUAD_LAUNCH_NS=", "QT_HASH_SEED="}) {
        if (entry.substr(0, std::strlen(name)) == name) return true;
    }
    return false;
}

// Reads the probe's line from the pipe; nothing when the program ended or hung without one.
std::optional<long long> ReadReport(int fd, int timeoutMs) {
    std::string text;
    char buffer[128];
    const long long deadline = NowNs() + timeoutMs * 1000000LL;
    for (;;) {
        const long long left = (deadline - NowNs()) / 1000000LL;
        if (left <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    long long ns = 0;
    if (std::sscanf(text.c_str(), "first-paint-ns %lld", &ns) != 1) return std::nullopt;
    return ns;
}

// How a program is started: directly, or under callgrind writing its counts to `countsFile`.
struct Launch {
    std::string countsFile;  // empty: run directly
};

std::optional<Sample> RunOnce(const Program& program, const char* probe, const std::string& platform,
                              const Launch& launch = {}) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsOurVariable(*entry)) variables.emplace_back(*entry);
    }
    variables.push_back(std::string("LD_PRELOAD=") + probe);
    variables.push_back("QT_QPA_PLATFORM=" + platform);
    variables.push_back("BIQUAD_PROBE_FD=" + std::to_string(pipeEnds[1]));
    const bool counted = !launch.countsFile.empty();
    if (counted) variables.emplace_back("QT_HASH_SEED=0");
    variables.emplace_back();  // BIQUAD_LAUNCH_NS, filled in last

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string outFile = "--callgrind-out-file=" + launch.countsFile;
    std::vector<char*> arguments;
    if (counted) {
        for (const char* word : {"valgrind", "--tool=callgrind"}) arguments.push_back(const_cast<char*>(word));
        arguments.push_back(outFile.data());
    }
    arguments.push_back(const_cast<char*>(program.path));
    arguments.push_back(nullptr);

    const long long start = NowNs();
    variables.back() = "BIQUAD_LAUNCH_NS=" + std::to_string(start);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", arguments[0], std::strerror(spawned));
        return std::nullopt;
    }

    const std::optional<long long> ns = ReadReport(pipeEnds[0], counted ? CallgrindTimeoutMs : ReportTimeoutMs);
    close(pipeEnds[0]);
    if (!ns) kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!ns) {
        std::fprintf(stderr, "startup_bench: %s did not report its first paint\n", program.path);
        return std::nullopt;
    }
    return Sample{static_cast<double>(*ns) / 1e6, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(position);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (position - static_cast<double>(low));
}

struct Figures {
    double medianMs, minMs, p90Ms, medianRssMiB;
};

Figures Summarise(const std::vector<Sample>& samples) {
    std::vector<double> ms, rss;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        rss.push_back(s.maxRssMiB);
    }
    return {Quantile(ms, 0.5), Quantile(ms, 0.0), Quantile(ms, 0.9), Quantile(rss, 0.5)};
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "NOT MET"; }

// The instruction count callgrind wrote; nothing when the file holds none.
std::optional<double> ReadInstructions(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return std::nullopt;
    std::optional<double> count;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long n = 0;
        if (std::sscanf(line, "summary: %llu", &n) == 1 || std::sscanf(line, "totals: %llu", &n) == 1) {
            count = static_cast<double>(n);
            break;
        }
    }
    std::fclose(file);
    return count;
}

bool OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    for (std::string_view rest = path; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

constexpr std::size_t Designer = 0, OneLabel = 1, Empty = 2, Controls = 3;  // in `programs`

int MeasureInstructions(const std::vector<Program>& programs, const char* probe, const std::string& platform,
                        int runs) {
    const std::string figure = "start-up instructions against its controls in plain Qt, " + platform;
    std::printf("\nStart-up to the first painted window (%s), instructions under callgrind, %d run%s each\n",
                platform.c_str(), runs, runs == 1 ? "" : "s");
    if (!OnPath("valgrind")) {
        std::printf(
            "valgrind is not installed (scripts/install-deps bench adds it)\n\n%-64s %8s %8s\n"
            "%-64s %8s %7.2fx NOT MET (not measured)\n",
            "Figure", "ratio", "goal", figure.c_str(), "-", InstructionGoal);
        return 0;
    }
    char folder[] = "/tmp/startup-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    // One ordinary start of each first, so that every count finds the font caches written.
    for (const Program& program : programs) {
        if (!RunOnce(program, probe, platform)) return 1;
    }
    std::vector<std::vector<double>> counts(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::string file = std::string(folder) + "/counts";
            if (!RunOnce(programs[p], probe, platform, {file})) return 1;
            const std::optional<double> count = ReadInstructions(file);
            std::remove(file.c_str());
            if (!count) {
                std::fprintf(stderr, "startup_bench: callgrind gave no count for %s\n", programs[p].path);
                return 1;
            }
            counts[p].push_back(*count);
        }
    }
    rmdir(folder);

    std::vector<double> medians;
    for (const std::vector<double>& c : counts) medians.push_back(Quantile(c, 0.5));
    std::printf("%-24s %14s %12s %30s\n", "", "instructions", "spread", "against its controls in plain Qt");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const double spread = (Quantile(counts[p], 1.0) - Quantile(counts[p], 0.0)) / medians[p];
        std::printf("%-24s %12.2f M %11.2f%% %29.3fx\n", programs[p].label, medians[p] / 1e6, 100 * spread,
                    medians[p] / medians[Controls]);
    }
    const double ratio = medians[Designer] / medians[Controls];
    std::printf("\n%-64s %8s %8s\n", "Figure", "ratio", "goal");
    std::printf("%-64s %7.3fx %7.2fx %s\n", figure.c_str(), ratio, InstructionGoal, Verdict(ratio, InstructionGoal));
    std::printf("%-64s %7.3fx %8s\n", ("start-up instructions against one label, " + platform).c_str(),
                medians[Designer] / medians[OneLabel], "info");
    return 0;
}

int MeasureTimes(const std::vector<Program>& programs, const char* probe, const std::string& platform, int runs) {
    std::vector<std::vector<Sample>> samples(programs.size());
    for (int run = -WarmUpRuns; run < runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::optional<Sample> sample = RunOnce(programs[p], probe, platform);
            if (!sample) return 1;
            if (run >= 0) samples[p].push_back(*sample);
        }
    }

    std::vector<Figures> figures;
    for (const std::vector<Sample>& s : samples) figures.push_back(Summarise(s));
    const Figures& designer = figures[Designer];
    const Figures& label = figures[OneLabel];
    const Figures& empty = figures[Empty];
    const Figures& controls = figures[Controls];
    std::printf("\nStart-up to the first painted window (%s), %d runs each, taking turns\n", platform.c_str(), runs);
    std::printf("%-24s %10s %10s %10s %14s %18s\n", "", "median", "min", "p90", "max RSS", "against one label");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const Figures& f = figures[p];
        std::printf("%-24s %7.2f ms %7.2f ms %7.2f ms %10.1f MiB %8.2fx %6.2fx\n", programs[p].label, f.medianMs,
                    f.minMs, f.p90Ms, f.medianRssMiB, f.medianMs / label.medianMs, f.medianRssMiB / label.medianRssMiB);
    }
    const double memoryRatio = designer.medianRssMiB / label.medianRssMiB;
    const auto info = [&](const std::string& what, double ratio) {
        std::printf("%-60s %7.2fx %8s\n", (what + ", " + platform).c_str(), ratio, "info");
    };
    std::printf("\n%-60s %8s %8s\n", "Figure", "ratio", "goal");
    info("start-up time against its controls in plain Qt", designer.medianMs / controls.medianMs);
    info("start-up time against one label", designer.medianMs / label.medianMs);
    std::printf("%-60s %7.2fx %7.2fx %s\n", ("peak memory against one label, " + platform).c_str(), memoryRatio,
                MemoryGoal, Verdict(memoryRatio, MemoryGoal));
    info("start-up time against an empty window", designer.medianMs / empty.medianMs);
    info("peak memory against an empty window", designer.medianRssMiB / empty.medianRssMiB);
    info("its controls in plain Qt against one label", controls.medianMs / label.medianMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool instructions = false;
    int runs = 0;  // 40 timed runs, or 2 counted runs, unless given
    std::string platform = "offscreen";
    std::vector<Program> programs = {{"biquad-designer", DESIGNER_PATH},
                                     {"bare window, one label", BARE_LABEL_WINDOW_PATH},
                                     {"bare empty window", BARE_WINDOW_PATH},
                                     {"its controls, plain Qt", BARE_FORM_CONTROLS_PATH}};
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0)
            instructions = true;
        else if (i + 1 >= argc)
            break;
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--platform") == 0)
            platform = argv[++i];
        else if (std::strcmp(argv[i], "--also") == 0)
            extra.emplace_back(argv[++i]);
    }
    for (std::string& entry : extra) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        entry[equals] = '\0';
        programs.push_back({entry.c_str(), entry.c_str() + equals + 1});
    }
    const char* probe = PROBE_PATH;
    if (instructions) return MeasureInstructions(programs, probe, platform, runs > 0 ? runs : 2);
    return MeasureTimes(programs, probe, platform, runs > 0 ? runs : 40);
}
