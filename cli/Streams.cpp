// Reading and writing file descriptors, with the retries that signals and partial writes need.
#include "cli/Streams.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "cli/Strict.h"

namespace cli {

std::size_t FdSource::Read(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "cannot read the input");
    }
}

void FdSink::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot write the output");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

FileSource::FileSource(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), path_(path) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + QuotedName(path));
}

FileSource::~FileSource() { ::close(fd_); }

std::size_t FileSource::Read(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "cannot read " + QuotedName(path_));
    }
}

namespace {

// The new file a signal removes: a fixed buffer, since a signal handler may not allocate.
char pendingFile[4096];
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction previousActions[std::size(EndingSignals)];

extern "C" void RemovePendingFileAndEnd(int signal) {
    if (pendingFile[0] != '\0') ::unlink(pendingFile);
    // Then end as the signal would have ended the process, status and all.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void GuardPendingFile(const std::string& path) {
    if (path.size() >= sizeof pendingFile) return;  // too long to keep; the destructor still removes it
    std::memcpy(pendingFile, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemovePendingFileAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        ::sigaction(EndingSignals[i], nullptr, &previousActions[i]);
        // A signal the caller ignores stays ignored (nohup, a shell's background job).
        if (previousActions[i].sa_handler != SIG_IGN) ::sigaction(EndingSignals[i], &action, nullptr);
    }
}

void ReleasePendingFile() {
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        if (previousActions[i].sa_handler != SIG_IGN) ::sigaction(EndingSignals[i], &previousActions[i], nullptr);
    }
    pendingFile[0] = '\0';
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary_ = directory + "." + name + ".XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) Fail(errno);
    GuardPendingFile(temporary_);
    // mkstemp makes the file for its owner only; the output gets what a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) Fail(errno);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
        ReleasePendingFile();
    }
}

void ReplacingFile::Fail(int error) {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
        ReleasePendingFile();
        fd_ = -1;
    }
    throw std::system_error(error, std::generic_category(), "cannot write " + QuotedName(path_));
}

void ReplacingFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ReplacingFile::Commit() {
    if (::close(fd_) != 0) {
        const int error = errno;
        fd_ = -1;
        ::unlink(temporary_.c_str());
        ReleasePendingFile();
        throw std::system_error(error, std::generic_category(), "cannot write " + QuotedName(path_));
    }
    fd_ = -1;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        ReleasePendingFile();
        throw std::system_error(error, std::generic_category(), "cannot write " + QuotedName(path_));
    }
    ReleasePendingFile();
}

void BufferedOutput::Flush() {
    if (text_.empty()) return;
    sink_.Write(text_);
    text_.clear();  // keeps the capacity
}

}  // namespace cli
