// Start-up of the designer beside a bare Qt window that shows one label: process start to the
// first painted window, and the peak memory (maximum resident set) of the process until then. Every
// window that shows text pays for the font database and one face, so the one-label window is the
// floor; the empty window's ratios are shown for information, and so are those of the designer's
// controls as plain Qt widgets with nothing of its own (no plot, no recalculation): the part of
// its start-up that the toolkit's widgets take.
//
// Each run starts the program with the first-paint probe preloaded; the probe writes the time since
// the start into a pipe and ends the process right after the first paint, so shut-down is never
// timed. The programs take turns, after a few warm-up runs each, so all see the same caches and the
// same load; the medians are compared.
//   startup_bench [--runs N] [--platform NAME] [--also label=path]...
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

constexpr double StartupGoal = 1.1;
constexpr double MemoryGoal = 1.1;
constexpr int WarmUpRuns = 3;
constexpr int ReportTimeoutMs = 20000;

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
    for (const char* name : {"LD_PRELOAD=", "QT_QPA_PLATFORM=", "BIQUAD_PROBE_FD=", "BIQUAD_LAUNCH_NS="}) {
        if (entry.substr(0, std::strlen(name)) == name) return true;
    }
    return false;
}

// Reads the probe's line from the pipe; nothing when the program ended or hung without one.
std::optional<long long> ReadReport(int fd) {
    std::string text;
    char buffer[128];
    const long long deadline = NowNs() + ReportTimeoutMs * 1000000LL;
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

std::optional<Sample> RunOnce(const Program& program, const char* probe, const std::string& platform) {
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
    variables.emplace_back();  // BIQUAD_LAUNCH_NS, filled in last

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* arguments[] = {const_cast<char*>(program.path), nullptr};

    const long long start = NowNs();
    variables.back() = "BIQUAD_LAUNCH_NS=" + std::to_string(start);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.path, &actions, nullptr, arguments, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", program.path, std::strerror(spawned));
        return std::nullopt;
    }

    const std::optional<long long> ns = ReadReport(pipeEnds[0]);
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

}  // namespace

int main(int argc, char** argv) {
    int runs = 40;
    std::string platform = "offscreen";
    std::vector<Program> programs = {{"biquad-designer", DESIGNER_PATH},
                                     {"bare window, one label", BARE_LABEL_WINDOW_PATH},
                                     {"bare empty window", BARE_WINDOW_PATH},
                                     {"its controls, plain Qt", BARE_FORM_CONTROLS_PATH}};
    std::vector<std::string> extra;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--platform") == 0) platform = argv[++i];
        else if (std::strcmp(argv[i], "--also") == 0) extra.emplace_back(argv[++i]);
    }
    for (std::string& entry : extra) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        entry[equals] = '\0';
        programs.push_back({entry.c_str(), entry.c_str() + equals + 1});
    }
    const char* probe = PROBE_PATH;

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
    const Figures& designer = figures[0];
    const Figures& label = figures[1];
    const Figures& empty = figures[2];
    const Figures& controls = figures[3];
    std::printf("\nStart-up to the first painted window (%s), %d runs each, taking turns\n",
                platform.c_str(), runs);
    std::printf("%-24s %10s %10s %10s %14s %18s\n", "", "median", "min", "p90", "max RSS",
                "against one label");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const Figures& f = figures[p];
        std::printf("%-24s %7.2f ms %7.2f ms %7.2f ms %10.1f MiB %8.2fx %6.2fx\n", programs[p].label,
                    f.medianMs, f.minMs, f.p90Ms, f.medianRssMiB, f.medianMs / label.medianMs,
                    f.medianRssMiB / label.medianRssMiB);
    }
    const auto verdict = [](double ratio, double goal) { return ratio <= goal ? "met" : "NOT MET"; };
    const double timeRatio = designer.medianMs / label.medianMs;
    const double memoryRatio = designer.medianRssMiB / label.medianRssMiB;
    std::printf("\n%-42s %8s %8s\n", "Figure", "ratio", "goal");
    std::printf("%-42s %7.2fx %7.2fx %s\n", ("start-up against one label, " + platform).c_str(),
                timeRatio, StartupGoal, verdict(timeRatio, StartupGoal));
    std::printf("%-42s %7.2fx %7.2fx %s\n", ("peak memory against one label, " + platform).c_str(),
                memoryRatio, MemoryGoal, verdict(memoryRatio, MemoryGoal));
    std::printf("%-42s %7.2fx %8s\n", ("start-up against an empty window, " + platform).c_str(),
                designer.medianMs / empty.medianMs, "info");
    std::printf("%-42s %7.2fx %8s\n", ("peak memory against an empty window, " + platform).c_str(),
                designer.medianRssMiB / empty.medianRssMiB, "info");
    std::printf("%-42s %7.2fx %8s\n", ("its controls in plain Qt against one label, " + platform).c_str(),
                controls.medianMs / label.medianMs, "info");
    return 0;
}
