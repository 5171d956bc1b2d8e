// A probe preloaded into a Qt Widgets program (LD_PRELOAD) to time its start-up from outside:
// when the first window has been painted, it writes the time since the launcher started the
// process and ends the process at once, without the shut-down.
//
// The launcher passes its clock reading at the start (CLOCK_MONOTONIC, nanoseconds) in
// BIQUAD_LAUNCH_NS and the descriptor to write to in BIQUAD_PROBE_FD. The probe hooks into the
// application through a start-up routine of QCoreApplication, so the programs measured need no
// change of their own: the designer is timed exactly as built.
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long EnvironmentNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtoll(text, nullptr, 10) : fallback;
}

// Reports after the event that painted: a window's paint runs all its widgets in one go, and the
// queued call comes once that has completed and been handed to the backing store.
void ReportAndExit() {
    const long long elapsed = NowNs() - EnvironmentNumber("BIQUAD_LAUNCH_NS", 0);
    const int fd = static_cast<int>(EnvironmentNumber("BIQUAD_PROBE_FD", 1));
    char line[64];
    const int length = std::snprintf(line, sizeof line, "first-paint-ns %lld\n", elapsed);
    if (length > 0 && write(fd, line, static_cast<std::size_t>(length)) < 0) _exit(2);
    _exit(0);
}

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), ReportAndExit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen_ = false;
};

void InstallWatcher() {
    if (std::getenv("BIQUAD_PROBE_FD") == nullptr) return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatcher);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
