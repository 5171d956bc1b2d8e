// biquad-cli as a function of its arguments and three streams, so that the tests run it in-process
// exactly as the program does.
#pragma once

#include <string_view>
#include <vector>

#include "cli/Streams.h"

namespace cli {

// Runs the command the arguments (after the program's name) ask for and returns the exit status:
// 0 when every design completed, 1 when one faulted (its reports and its fault's message on `err`)
// or input could not be read or output written, 2 for a usage error. Any exception that reaches it
// ends the run with one line on `err` and the status 1.
int RunCli(const std::vector<std::string_view>& args, ByteSource& in, ByteSink& out, ByteSink& err);

}  // namespace cli
