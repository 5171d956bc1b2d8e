// Where the command line reads and writes bytes: standard input and output as file descriptors in
// the program, memory in the tests and the benchmark.
//
// Output is gathered in a string and handed over in large blocks; nothing here goes through
// iostreams or stdio, whose formatting and locking would cost more than a design. A file named
// with -o is replaced whole or not at all.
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

// A file opened for reading; the file is closed with the object.
class FileSource final : public ByteSource {
public:
    // Throws std::system_error ("cannot open 'NAME': ...") when the file cannot be opened.
    explicit FileSource(const std::string& path);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::size_t Read(char* buffer, std::size_t capacity) override;

private:
    int fd_;
    std::string path_;
};

// A file replaced whole, never left half-written: the bytes go to a new file beside it (the same
// directory, so that the rename cannot cross file systems), which Commit() renames over it. A
// failure, a destruction without Commit() and the signals that end a process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE; on Windows Ctrl+C, Ctrl+Break and closing the console) remove the new
// file and leave the old one as it was. One at a time.
class ReplacingFile final : public ByteSink {
public:
    // Throws std::system_error ("cannot write 'NAME': ...") when the new file cannot be made.
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    void Write(std::string_view bytes) override;
    void Commit();

private:
    [[noreturn]] void Fail(int error);
    int fd_ = -1;
    std::string path_, temporary_;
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
    bool Full() const { return text_.size() >= FlushSize; }

private:
    ByteSink& sink_;
    std::string text_;
};

}  // namespace cli
