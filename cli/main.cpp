// biquad-cli: the designer's exact peak-section design for scripts, batches and firmware builds.
#include <string_view>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    cli::FdSource in(0);
    cli::FdSink out(1);
    cli::FdSink err(2);
    return cli::RunCli(args, in, out, err);
}
