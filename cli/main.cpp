// biquad-cli: the designer's exact peak-section design for scripts, batches and firmware builds.
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/Cli.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Windows' C library opens the standard streams in text mode, which writes each line feed as
    // CR LF and drops the CR of a CR LF read: the output is the same bytes on every platform, and
    // the batch reader takes CR LF itself.
    for (const int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    cli::FdSource in(0);
    cli::FdSink out(1);
    cli::FdSink err(2);
    return cli::RunCli(args, in, out, err);
}
