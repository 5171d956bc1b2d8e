// The designer's start: its own two options, the display check, and a guard around the creation of
// the Qt application that turns Qt's failure to open a display into the same plain message.
#include "app/Startup.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Designer.h"
#include "hooks/ScopedHook.h"
#include "version/Version.h"

namespace app {

namespace {

constexpr std::string_view HowToRun =
    "; run it in a desktop session (X11 or Wayland), or use biquad-cli, which designs without a window";

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool PlatformArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    }
    return false;
}

// A message of Qt's as it came. The context's texts are the logging call's own static strings, so
// they can be held as pointers.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

bool StartsWith(const QString& text, const char* prefix) { return text.startsWith(QLatin1String(prefix)); }

// The one reason to give. The window system's own ("could not connect to display :1") says more
// than the plugin loader's that it could not load the platform; a Wayland connection that failed
// (the platform tried first when WAYLAND_DISPLAY is set, or the one chosen) is named with the
// socket it tried, and an X connection to no display at all says that DISPLAY is not set.
std::string WindowSystemReason(const std::vector<HeldMessage>& held) {
    std::string reason = "the window system could not be started";
    bool platformReason = false, waylandFailed = false;
    for (const HeldMessage& message : held) {
        if (StartsWith(message.text, "Failed to create wl_display")) waylandFailed = true;
        if (message.type == QtDebugMsg || platformReason || StartsWith(message.text, "Failed to create wl_display"))
            continue;
        platformReason = message.category != nullptr && std::strcmp(message.category, "qt.qpa.plugin") != 0;
        if (platformReason || reason.starts_with("the window system")) reason = message.text.toStdString();
    }
    if (reason == "could not connect to display ") reason = "DISPLAY is not set";
    if (!waylandFailed) return reason;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland = IsSet(socket) ? "no Wayland compositor at WAYLAND_DISPLAY '" + std::string(socket) + "'"
                                              : "no Wayland compositor to connect to, WAYLAND_DISPLAY is not set";
    return platformReason ? wayland + ", and X11: " + reason : wayland;
}

class HeldMessages;
struct HeldMessagesTag;
using HeldMessagesSlot = hooks::HookSlot<HeldMessagesTag, HeldMessages*>;

// While the Qt application is being created, its messages are held back: if the display cannot be
// opened they give the reason in the one line printed, and otherwise they are passed on as they
// came, once the display is open. Qt's message handler and its start-up routine are plain
// functions: they reach the object through its slot.
class HeldMessages {
public:
    HeldMessages() : previous_(qInstallMessageHandler(Receive)) { qAddPreRoutine(DisplayOpened); }
    ~HeldMessages() { Release(); }

private:
    static void Receive(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static void DisplayOpened();

    void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // Gives Qt its handler back and passes the messages held on to it; once only.
    void Release();

    const hooks::ScopedHook<HeldMessagesSlot> installed_{this};  // first, so it stands throughout
    QtMessageHandler previous_;
    bool holding_ = true;
    std::vector<HeldMessage> held_;
};

void HeldMessages::Receive(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (HeldMessages* held = HeldMessagesSlot::Installed()) held->Hold(type, context, text);
}

void HeldMessages::DisplayOpened() {
    if (HeldMessages* held = HeldMessagesSlot::Installed()) held->Release();
}

void HeldMessages::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        const std::string line = UnusableDisplay(WindowSystemReason(held_)) + "\n";
        std::fputs(line.c_str(), stderr);
        std::_Exit(1);
    }
    if (holding_) {
        held_.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    if (previous_) previous_(type, context, text);
}

void HeldMessages::Release() {
    if (!holding_) return;
    holding_ = false;
    qInstallMessageHandler(previous_);
    for (const HeldMessage& message : held_) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    held_.clear();
}

}  // namespace

StartAction ReadCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return StartAction::PrintHelp;
        if (std::strcmp(argv[i], "--version") == 0) return StartAction::PrintVersion;
    }
    return StartAction::OpenWindow;
}

std::string_view DesignerHelpText() {
    return R"(Usage: biquad-designer [--help | --version]

Opens the peak-filter designer for the biquad sections of the Morvane processor.
Type a band's gain in dB, its bandwidth, centre frequency and sampling rate; the
window shows the design values, the six coefficients with their 24-bit codes,
and the magnitude response.

It needs a display (an X11 or Wayland session); Qt's own options, such as
-platform, are passed on to Qt. For scripts, batches and firmware builds,
biquad-cli gives the same design without a display.
)";
}

std::optional<std::string> MissingDisplay(const std::function<const char*(const char*)>& environment, int argc,
                                          char** argv) {
    if (IsSet(environment("QT_QPA_PLATFORM")) || PlatformArgument(argc, argv)) return std::nullopt;
    if (IsSet(environment("DISPLAY")) || IsSet(environment("WAYLAND_DISPLAY"))) return std::nullopt;
    return "biquad-designer: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" +
           std::string(HowToRun);
}

std::string UnusableDisplay(std::string_view reason) {
    return "biquad-designer: cannot open the window (" + std::string(reason) + ")" + std::string(HowToRun);
}

int DesignerMain(int argc, char** argv) {
    switch (ReadCommandLine(argc, argv)) {
        case StartAction::PrintHelp:
            std::fwrite(DesignerHelpText().data(), 1, DesignerHelpText().size(), stdout);
            return 0;
        case StartAction::PrintVersion: std::printf("biquad-designer %s\n", biquad::Version); return 0;
        case StartAction::OpenWindow: break;
    }
    if (const auto why = MissingDisplay(std::getenv, argc, argv)) {
        std::fprintf(stderr, "%s\n", why->c_str());
        return 1;
    }
    HeldMessages held;
    return RunDesigner(argc, argv);
}

}  // namespace app
