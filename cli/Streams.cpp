// Reading and writing file descriptors, with the retries that signals and partial writes need.
#include "cli/Streams.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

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

void BufferedOutput::Flush() {
    if (text_.empty()) return;
    sink_.Write(text_);
    text_.clear();  // keeps the capacity
}

}  // namespace cli
