// What the designer does before it opens its window: --help and --version, and a plain message
// instead of a crash inside the window system's library when there is no display to open.
//
// The test of the environment is kept free of Qt, so that it runs before Qt is touched; a display
// that is named but cannot be reached is caught when Qt fails to open it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

enum class StartAction { OpenWindow, PrintHelp, PrintVersion };

// --help or --version anywhere among the arguments; every other argument is left to Qt.
StartAction ReadCommandLine(int argc, char** argv);

std::string_view DesignerHelpText();

// Why the window cannot open, as one line to print, when no display is named: neither DISPLAY
// nor WAYLAND_DISPLAY is set and no platform is chosen (QT_QPA_PLATFORM or -platform).
// `environment` reads a variable (nullptr when unset).
std::optional<std::string> MissingDisplay(const std::function<const char*(const char*)>& environment, int argc,
                                          char** argv);

// The line printed when the window system's library cannot open the display it was given.
std::string UnusableDisplay(std::string_view reason);

// The designer's main(): the command line, the display, then RunDesigner. Returns the exit code:
// 0 after the window was shown and closed, 1 when there was no display to show it on.
int DesignerMain(int argc, char** argv);

}  // namespace app
