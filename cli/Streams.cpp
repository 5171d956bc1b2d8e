// Reading and writing file descriptors, with the retries that signals and partial writes need.
#include "cli/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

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
            int error = errno;
#ifdef _WIN32
            // A pipe whose reader has gone, which the C library reports as EINVAL: Windows says
            // ERROR_NO_DATA ("the pipe is being closed"), wine ERROR_PIPE_NOT_CONNECTED.
            if (_doserrno == ERROR_BROKEN_PIPE || _doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED)
                error = EPIPE;
#endif
            throw std::system_error(error, std::generic_category(), "cannot write the output");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

namespace {

#ifdef _WIN32
// Binary, so that CR LF and Ctrl-Z reach the batch reader as they are in the file.
constexpr int ReadFlags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
#else
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC;
#endif

}  // namespace

FileSource::FileSource(const std::string& path) : fd_(::open(path.c_str(), ReadFlags)), path_(path) {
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

// The new file an ending signal (a console event on Windows) removes: a fixed buffer, since a
// handler may not allocate.
char pendingFile[4096];

#ifdef _WIN32

// Ctrl+C, Ctrl+Break and closing the console reach a console program as calls of its console
// handlers, on a thread of their own: this one removes the new file and ends the process with the
// status Windows gives a program that Ctrl+C ends (wine's own default handler would give 0).
// Nothing else that ends a process on Windows can be caught (TerminateProcess cannot).
BOOL WINAPI RemovePendingFileAndEnd(DWORD) {
    if (pendingFile[0] != '\0') ::DeleteFileA(pendingFile);
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

void GuardPendingFile(const std::string& path) {
    if (path.size() >= sizeof pendingFile) return;  // too long to keep; the destructor still removes it
    std::memcpy(pendingFile, path.c_str(), path.size() + 1);
    ::SetConsoleCtrlHandler(RemovePendingFileAndEnd, TRUE);
}

void ReleasePendingFile() {
    ::SetConsoleCtrlHandler(RemovePendingFileAndEnd, FALSE);
    pendingFile[0] = '\0';
}

// The errno value for a Windows error, so that the messages are those of every other platform.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY: return EINVAL;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return EIO;
    }
}

// Where the file's own name begins: after the last separator or a drive's colon (C:out.tsv).
std::size_t NameStart(const std::string& path) {
    const std::size_t end = path.find_last_of("/\\:");
    return end == std::string::npos ? 0 : end + 1;
}

// Turns the template's closing XXXXXX into a name no file has yet and makes that file, empty and
// open for writing: its descriptor, or -1 with errno set. It is shared for deletion, so that the
// console handler can remove it while it is open.
int MakeTemporary(std::string& temporary) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::uint64_t counter = 0;
    const std::size_t first = temporary.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // SplitMix64 of the process, the time and a count: names that other runs do not pick.
        std::uint64_t z =
            (std::uint64_t{::GetCurrentProcessId()} << 32) ^ ::GetTickCount64() ^ (++counter * 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        for (std::size_t i = 0; i < 6; ++i, z /= 62) temporary[first + i] = Letters[z % 62];
        const HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            errno = ErrnoOf(error);
            return -1;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileA(temporary.c_str());
            errno = EMFILE;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// A new file on Windows has what the folder gives new files already.
int GiveTheModeOfANewFile(int) { return 0; }

// Moves `from` over `to`: 0, or the errno value of the failure.
int Replace(const std::string& from, const std::string& to) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    return ErrnoOf(::GetLastError());
}

void Remove(const std::string& path) { ::DeleteFileA(path.c_str()); }

#else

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

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

int MakeTemporary(std::string& temporary) { return ::mkstemp(temporary.data()); }

// mkstemp makes the file for its owner only; the output gets what a new file gets.
int GiveTheModeOfANewFile(int fd) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
}

int Replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

#endif

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
    const std::size_t nameStart = NameStart(path);
    temporary_ = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
    fd_ = MakeTemporary(temporary_);
    if (fd_ < 0) Fail(errno);
    GuardPendingFile(temporary_);
    if (const int error = GiveTheModeOfANewFile(fd_); error != 0) Fail(error);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        Remove(temporary_);
        ReleasePendingFile();
    }
}

void ReplacingFile::Fail(int error) {
    if (fd_ >= 0) {
        ::close(fd_);
        Remove(temporary_);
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
        Remove(temporary_);
        ReleasePendingFile();
        throw std::system_error(error, std::generic_category(), "cannot write " + QuotedName(path_));
    }
    fd_ = -1;
    if (const int error = Replace(temporary_, path_); error != 0) {
        Remove(temporary_);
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
