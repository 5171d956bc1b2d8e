// Where the command line reads and writes bytes: standard input and output as file descriptors in
// the program, memory in the tests and the benchmark.
//
// Output is gathered in a string and handed over in large blocks; nothing here goes through
// iostreams or stdio, whose formatting and locking would cost more than a design.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

class ByteSource {
public:
    // Reads up to `capacity` bytes into `buffer`; returns how many, 0 at the end of the input.
    // Throws std::system_error when reading fails.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;

protected:
    ~ByteSource() = default;
};

class ByteSink {
public:
    // Writes all the bytes or throws std::system_error.
    virtual void Write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

// A file descriptor the program does not own (0, 1, 2).
class FdSource final : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::size_t Read(char* buffer, std::size_t capacity) override;

private:
    int fd_;
};

class FdSink final : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    void Write(std::string_view bytes) override;

private:
    int fd_;
};

// Text gathered for a sink and written in blocks of at least FlushSize bytes, and on Flush().
class BufferedOutput {
public:
    static constexpr std::size_t FlushSize = 1 << 16;

    explicit BufferedOutput(ByteSink& sink) : sink_(sink) { text_.reserve(2 * FlushSize); }
    // Writes what is gathered; the destructor does not, so a failed write is never repeated.
    void Flush();
    // The text to append to; call Written() after appending.
    std::string& Text() { return text_; }
    void Written() {
        if (text_.size() >= FlushSize) Flush();
    }

private:
    ByteSink& sink_;
    std::string text_;
};

}  // namespace cli
