// The real biquad-cli process on inputs of the size and the kind users give it, from the start of
// the process to its end, as the shell runs it: standard input from a file, standard output and
// standard error to /dev/null.
//
// The batch: a million realistic design lines (scripts/generate-realistic-designs: typed gains,
// the usual digit counts, a few percent odd lines), in TSV and in JSON Lines, with --no-analysis
// --no-exact: the texts and codes alone. The goal is 2.5 million designs a second on one core,
// every line counted, the odd ones too: 400 ns a design. The full lines (the coded section's
// analysis, two exact responses of up to 373 columns, and the exact values) cost tens of
// microseconds a design whatever is done, so their rate is shown for information, measured on the
// first FullFormatLines lines.
//
// The response listing: a million frequencies from a file (--freq-file), one point per line. Its
// floor does per point what no listing can skip, the fastest way the standard library allows:
// std::from_chars reading the frequency, the tight double level (one sincos, z^2 = z * z,
// 10 log10(|N|^2 / |D|^2)) for each level the listing shows, and the six-decimal std::to_chars
// text of every column into a block of output. The goal is 1.5 times the floor per point, with
// flat memory: the peak resident set at a million points no more than 1.1 times that at a
// thousand. A biquad-cli whose --help does not mention --freq-file is not measured.
//
// The runs take turns, after one warm-up run each, and the medians are compared; the CPU time
// (user and system) is shown beside the wall time, as it moves less on a busy machine.
//   cli_bench --designs FILE [--runs N] [--work DIR]
// DIR (the folder of FILE unless given) takes the frequency files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Recalculation.h"

extern char** environ;

namespace {

constexpr double BatchGoalNs = 1e9 / 2.5e6;  // 2.5 million designs a second
constexpr std::size_t FullFormatLines = 20000;
constexpr double ResponseGoalRatio = 1.5;
constexpr double MemoryGoalRatio = 1.1;
constexpr int ResponsePoints = 1000000;
constexpr int SmallResponsePoints = 1000;
constexpr std::array<const char*, 4> ResponseDesign = {"4", "200", "200", "96000"};

struct Sample {
    double wallNs, cpuNs, maxRssMiB;
};

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Nanoseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3;
}

// Runs biquad-cli with the arguments, standard input from `input` and standard output to `output`
// (a file name, /dev/null by default); nothing when it could not start, died of a signal or ended
// with a status other than 0 and 1 (1: some design faulted or some line was unusable).
std::optional<Sample> RunCli(const std::vector<std::string>& args, const std::string& input,
                             const char* output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(BIQUAD_CLI_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const long long start = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, BIQUAD_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cli_bench: cannot start %s: %s\n", BIQUAD_CLI_PATH, std::strerror(spawned));
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const long long end = NowNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "cli_bench: biquad-cli %s ended with status %d\n", args.front().c_str(), status);
        return std::nullopt;
    }
    return Sample{static_cast<double>(end - start), Nanoseconds(usage.ru_utime) + Nanoseconds(usage.ru_stime),
                  static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    double wallNs, cpuNs, maxRssMiB;
};

Figures Medians(const std::vector<Sample>& samples) {
    std::vector<double> wall, cpu, rss;
    for (const Sample& s : samples) {
        wall.push_back(s.wallNs);
        cpu.push_back(s.cpuNs);
        rss.push_back(s.maxRssMiB);
    }
    return {Median(wall), Median(cpu), Median(rss)};
}

std::string Duration(double ns) {
    char text[32];
    if (ns < 1e3)
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else if (ns < 1e9)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f s", ns / 1e9);
    return text;
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "NOT MET"; }

void PrintHeading() { std::printf("\n%-52s %12s %12s %8s %8s\n", "Figure", "measured", "against", "ratio", "goal"); }

void PrintFigure(const std::string& label, const std::string& measured, const std::string& against, double ratio,
                 double goal) {
    std::printf("%-52s %12s %12s %7.2fx %7.2fx %s\n", label.c_str(), measured.c_str(), against.c_str(), ratio, goal,
                Verdict(ratio, goal));
}

void PrintInfo(const std::string& label, const std::string& measured, const std::string& against, double ratio) {
    std::printf("%-52s %12s %12s %7.2fx %8s\n", label.c_str(), measured.c_str(), against.c_str(), ratio, "info");
}

void PrintUnmeasured(const std::string& label, double goal, const std::string& why) {
    std::printf("%-52s %12s %12s %8s %7.2fx NOT MET (not measured: %s)\n", label.c_str(), "-", "-", "-", goal,
                why.c_str());
}

std::size_t CountLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::size_t lines = 0;
    std::array<char, 1 << 16> block;
    while (file.read(block.data(), block.size()) || file.gcount() > 0) {
        lines += static_cast<std::size_t>(std::count(block.data(), block.data() + file.gcount(), '\n'));
    }
    return lines;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// ---- The batch ----------------------------------------------------------------------------------

struct BatchFormat {
    const char* label;
    std::vector<std::string> args;
    std::vector<Sample> samples;
};

// Runs each format `runs` times after a warm-up run, taking turns; false when a run failed.
bool RunFormats(std::vector<BatchFormat>& formats, const std::string& designs, int runs) {
    for (int run = -1; run < runs; ++run) {
        for (BatchFormat& f : formats) {
            const std::optional<Sample> sample = RunCli(f.args, designs);
            if (!sample) return false;
            if (run >= 0) f.samples.push_back(*sample);
        }
    }
    return true;
}

// The table of the runs; the per-design wall times of the medians.
std::vector<double> PrintBatchTable(const std::vector<BatchFormat>& formats, std::size_t lines) {
    std::printf("%-30s %10s %12s %16s %16s %12s\n", "", "wall", "per design", "designs a second", "CPU per design",
                "max RSS");
    std::vector<double> perDesign;
    for (const BatchFormat& f : formats) {
        const Figures m = Medians(f.samples);
        perDesign.push_back(m.wallNs / static_cast<double>(lines));
        const double cpu = m.cpuNs / static_cast<double>(lines);
        const double rate = 1e9 / perDesign.back();
        char rateText[32];
        if (rate >= 1e6)
            std::snprintf(rateText, sizeof rateText, "%.2f M", rate / 1e6);
        else
            std::snprintf(rateText, sizeof rateText, "%.1f k", rate / 1e3);
        std::printf("%-30s %10s %12s %16s %16s %8.1f MiB\n", f.label, Duration(m.wallNs).c_str(),
                    Duration(perDesign.back()).c_str(), rateText, Duration(cpu).c_str(), m.maxRssMiB);
    }
    return perDesign;
}

// The first `count` lines of a file into another; how many there were.
std::size_t CopyFirstLines(const std::string& from, const std::string& to, std::size_t count) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::string line;
    std::size_t copied = 0;
    while (copied < count && std::getline(in, line)) {
        out << line << '\n';
        ++copied;
    }
    return copied;
}

int MeasureBatch(const std::string& designs, const std::string& work, int runs) {
    const std::size_t lines = CountLines(designs);
    if (lines == 0) {
        std::fprintf(stderr, "cli_bench: %s holds no design lines\n", designs.c_str());
        return 1;
    }
    std::vector<BatchFormat> goals{
        {"TSV, texts and codes", {"--batch", "--format=tsv", "--no-analysis", "--no-exact"}, {}},
        {"JSON Lines, texts and codes", {"--batch", "--format=json", "--no-analysis", "--no-exact"}, {}}};
    if (!RunFormats(goals, designs, runs)) return 1;

    // The full lines, for information, on the first lines of the file.
    const std::string head = work + "/realistic-designs-head.tsv";
    const std::size_t headLines = CopyFirstLines(designs, head, FullFormatLines);
    std::vector<BatchFormat> full{{"TSV, full lines", {"--batch", "--format=tsv"}, {}},
                                  {"JSON Lines, full lines", {"--batch", "--format=json"}, {}}};
    const bool fullRan = RunFormats(full, head, 1);
    std::remove(head.c_str());
    if (!fullRan) return 1;

    std::printf(
        "\nbiquad-cli --batch --no-analysis --no-exact on %zu realistic design lines (%s), %d run%s each, "
        "taking turns\n",
        lines, designs.c_str(), runs, runs == 1 ? "" : "s");
    const std::vector<double> perDesign = PrintBatchTable(goals, lines);
    std::printf(
        "\nbiquad-cli --batch, the full lines (the coded section's analysis and the exact values), on the "
        "first %zu lines, 1 run each\n",
        headLines);
    const std::vector<double> fullPerDesign = PrintBatchTable(full, headLines);

    PrintHeading();
    for (std::size_t i = 0; i < goals.size(); ++i) {
        char label[96];
        std::snprintf(label, sizeof label, "batch %s (%.2f M a second)", goals[i].label, 1e3 / perDesign[i]);
        PrintFigure(label, Duration(perDesign[i]), Duration(BatchGoalNs), perDesign[i] / BatchGoalNs, 1.0);
    }
    for (std::size_t i = 0; i < full.size(); ++i) {
        char label[96];
        std::snprintf(label, sizeof label, "batch %s (%.1f k a second)", full[i].label, 1e6 / fullPerDesign[i]);
        PrintInfo(label, Duration(fullPerDesign[i]), Duration(BatchGoalNs), fullPerDesign[i] / BatchGoalNs);
    }
    return 0;
}

// ---- The response listing -----------------------------------------------------------------------

bool CliHasFreqFile(const std::string& work) {
    const std::string help = work + "/cli-help.txt";
    const std::optional<Sample> run = RunCli({"--help"}, "/dev/null", help.c_str());
    const std::string text = ReadFile(help);
    std::remove(help.c_str());
    return run && text.find("--freq-file") != std::string::npos;
}

// `count` frequencies from 10 Hz to 48 kHz in a pseudo-random order, each with up to six
// significant digits, one a line.
void WriteFrequencies(const std::string& path, int count) {
    std::string text;
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < count; ++i) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);  // splitmix64
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        const double unit = static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%.6g\n", 10 * std::pow(4800.0, unit));
        text.append(line, static_cast<std::size_t>(n));
    }
    std::ofstream(path, std::ios::binary) << text;
}

// How many tab-separated columns a line of the listing holds: the frequency and its levels.
std::optional<int> ListingColumns(const std::string& work) {
    const std::string frequencies = work + "/response-3.txt", listing = work + "/response-3.out";
    WriteFrequencies(frequencies, 3);
    std::vector<std::string> args{"--response", "--freq-file=" + frequencies};
    args.insert(args.end(), ResponseDesign.begin(), ResponseDesign.end());
    const std::optional<Sample> run = RunCli(args, "/dev/null", listing.c_str());
    const std::string text = ReadFile(listing);
    std::remove(frequencies.c_str());
    std::remove(listing.c_str());
    if (!run || text.empty()) return std::nullopt;
    const std::string first = text.substr(0, text.find('\n'));
    return 1 + static_cast<int>(std::count(first.begin(), first.end(), '\t'));
}

constexpr double TwoPi = 6.283185307179586;

double TightResponseDb(const filter::FilterValues& s, double f) {
    double sine, cosine;
    sincos(TwoPi * f / s.Fs, &sine, &cosine);
    const double zr = cosine, zi = -sine;
    const double z2r = zr * zr - zi * zi, z2i = 2 * zr * zi;
    const double nr = s.b0 + s.b1 * zr + s.b2 * z2r, ni = s.b1 * zi + s.b2 * z2i;
    const double dr = s.a0 + s.a1 * zr + s.a2 * z2r, di = s.a1 * zi + s.a2 * z2i;
    return 10 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
}

char* SixDecimals(char* out, char* end, double value) {
    return std::to_chars(out, end, value, std::chars_format::fixed, 6).ptr;
}

// The floor over the frequency texts: nanoseconds for all of them, the median of five passes.
double ListingFloorNs(const std::string& text, const filter::FilterValues& section, int levels) {
    std::vector<double> passes;
    std::vector<char> block(1 << 16);
    volatile std::size_t written = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const long long start = NowNs();
        char* out = block.data();
        const char* p = text.data();
        const char* const last = text.data() + text.size();
        while (p < last) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(last - p)));
            if (feed == nullptr) feed = last;
            double f = 0;
            std::from_chars(p, feed, f);
            p = feed + 1;
            if (block.data() + block.size() - out < 256) {
                written = written + static_cast<std::size_t>(out - block.data());
                out = block.data();
            }
            char* const end = block.data() + block.size();
            out = SixDecimals(out, end, f);
            for (int i = 0; i < levels; ++i) {
                *out++ = '\t';
                out = SixDecimals(out, end, TightResponseDb(section, f));
            }
            *out++ = '\n';
        }
        written = written + static_cast<std::size_t>(out - block.data());
        passes.push_back(static_cast<double>(NowNs() - start));
    }
    return Median(passes);
}

class Discarding final : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view) override {}
};

int MeasureResponse(const std::string& work, int runs) {
    const std::string perPoint = "response, a million frequencies, a point";
    const std::string memory = "response, max RSS, a million points";
    if (!CliHasFreqFile(work)) {
        PrintHeading();
        PrintUnmeasured(perPoint, ResponseGoalRatio, "biquad-cli has no --freq-file");
        PrintUnmeasured(memory, MemoryGoalRatio, "biquad-cli has no --freq-file");
        return 0;
    }
    const std::optional<int> columns = ListingColumns(work);
    if (!columns || *columns < 2) {
        std::fprintf(stderr, "cli_bench: biquad-cli --response --freq-file listed nothing\n");
        return 1;
    }
    const std::string large = work + "/response-1000000.txt", small = work + "/response-1000.txt";
    WriteFrequencies(large, ResponsePoints);
    WriteFrequencies(small, SmallResponsePoints);
    const auto arguments = [](const std::string& file) {
        std::vector<std::string> args{"--response", "--freq-file=" + file};
        args.insert(args.end(), ResponseDesign.begin(), ResponseDesign.end());
        return args;
    };
    std::vector<Sample> largeRuns, smallRuns;
    for (int run = -1; run < runs; ++run) {
        const std::optional<Sample> l = RunCli(arguments(large), "/dev/null");
        const std::optional<Sample> s = RunCli(arguments(small), "/dev/null");
        if (!l || !s) return 1;
        if (run >= 0) {
            largeRuns.push_back(*l);
            smallRuns.push_back(*s);
        }
    }

    Discarding discard;
    filter::RecalculateFilter(ResponseDesign[0], ResponseDesign[1], ResponseDesign[2], ResponseDesign[3], discard);
    const std::string text = ReadFile(large);
    const double floorNs = ListingFloorNs(text, filter::FilterState, *columns - 1) / ResponsePoints;
    std::remove(large.c_str());
    std::remove(small.c_str());

    const Figures l = Medians(largeRuns), s = Medians(smallRuns);
    const double pointNs = l.wallNs / ResponsePoints;
    std::printf("\nbiquad-cli --response --freq-file, %d frequencies (%d columns a line), %d run%s each\n",
                ResponsePoints, *columns, runs, runs == 1 ? "" : "s");
    std::printf("%-16s %12s %12s %14s %12s\n", "", "wall", "per point", "CPU per point", "max RSS");
    std::printf("%-16s %12s %12s %14s %8.1f MiB\n", "a million points", Duration(l.wallNs).c_str(),
                Duration(pointNs).c_str(), Duration(l.cpuNs / ResponsePoints).c_str(), l.maxRssMiB);
    std::printf("%-16s %12s %12s %14s %8.1f MiB\n", "a thousand", Duration(s.wallNs).c_str(),
                Duration(s.wallNs / SmallResponsePoints).c_str(), Duration(s.cpuNs / SmallResponsePoints).c_str(),
                s.maxRssMiB);
    PrintHeading();
    PrintFigure(perPoint, Duration(pointNs), Duration(floorNs), pointNs / floorNs, ResponseGoalRatio);
    char rss[32], smallRss[32];
    std::snprintf(rss, sizeof rss, "%.1f MiB", l.maxRssMiB);
    std::snprintf(smallRss, sizeof smallRss, "%.1f MiB", s.maxRssMiB);
    PrintFigure(memory + " / a thousand", rss, smallRss, l.maxRssMiB / s.maxRssMiB, MemoryGoalRatio);
    PrintInfo("response, CPU time a point against the floor", Duration(l.cpuNs / ResponsePoints), Duration(floorNs),
              l.cpuNs / ResponsePoints / floorNs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    filter::InstallFpuEnvironment();
    std::string designs, work;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--designs") == 0)
            designs = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--work") == 0)
            work = argv[i + 1];
    }
    if (designs.empty()) {
        std::fprintf(stderr, "usage: cli_bench --designs FILE [--runs N] [--work DIR]\n");
        return 2;
    }
    if (work.empty()) {
        const std::size_t slash = designs.rfind('/');
        work = slash == std::string::npos ? "." : designs.substr(0, slash);
    }
    if (MeasureBatch(designs, work, runs) != 0) return 1;
    return MeasureResponse(work, runs);
}
