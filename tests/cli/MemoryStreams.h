// Test helper: a byte source over a text handed out in pieces of a chosen size (so that lines and
// characters straddle the reads), and a sink that keeps what it is given.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/Streams.h"

namespace cli_test {

class MemorySource final : public cli::ByteSource {
public:
    explicit MemorySource(std::string_view text, std::size_t piece = 1 << 20) : text_(text), piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min({capacity, piece_, text_.size()});
        std::memcpy(buffer, text_.data(), n);
        text_.remove_prefix(n);
        return n;
    }

private:
    std::string_view text_;
    std::size_t piece_;
};

class MemorySink final : public cli::ByteSink {
public:
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

}  // namespace cli_test
