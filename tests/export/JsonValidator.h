// Test helper: a strict check that a text is one JSON value (RFC 8259) in well-formed UTF-8, with
// nothing but white space around it. Written apart from the writer it checks, to the grammar.
#pragma once

#include <cstddef>
#include <string_view>

namespace json_check {

// Parses the text by recursive descent in one pass: Document skips white space, Value picks a
// branch from the next character, and Object and Array call Value again for their contents. All
// steps share the cursor i_, which moves past what was accepted. A failure passes straight up as
// false and the cursor is not put back, so use a new instance for each text.
class Validator {
public:
    explicit Validator(std::string_view text) : t_(text) {}

    bool Document() {
        Space();
        if (!Value()) return false;
        Space();
        return i_ == t_.size();
    }

private:
    bool At(char c) const { return i_ < t_.size() && t_[i_] == c; }
    // Where char is signed, bytes from 0x80 up would otherwise be negative and fall under the 0x20
    // test in String.
    unsigned char Byte(std::size_t k) const { return static_cast<unsigned char>(t_[k]); }
    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool Literal(std::string_view word) {
        // substr clips at the end of the text, so a cut-off "tru" compares unequal. For "truex"
        // the word passes and the caller rejects the x.
        if (t_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }

    bool Value() {
        // Bounds the recursion: 64 nested arrays pass if the innermost is empty, but a number
        // inside it would be level 65 and fail.
        if (++depth_ > 64) return false;
        bool ok = false;
        if (At('{'))
            ok = Object();
        else if (At('['))
            ok = Array();
        else if (At('"'))
            ok = String();
        else if (At('t'))
            ok = Literal("true");
        else if (At('f'))
            ok = Literal("false");
        else if (At('n'))
            ok = Literal("null");
        else
            ok = Number();
        --depth_;
        return ok;
    }

    bool Object() {
        ++i_;
        Space();
        // An empty object can end only here; after a comma the loop demands a key, so {"a":1,}
        // fails.
        if (At('}')) return ++i_, true;
        while (true) {
            Space();
            if (!At('"') || !String()) return false;
            Space();
            if (!At(':')) return false;
            ++i_;
            Space();
            if (!Value()) return false;
            Space();
            if (At('}')) return ++i_, true;
            if (!At(',')) return false;
            ++i_;
        }
    }

    bool Array() {
        ++i_;
        Space();
        if (At(']')) return ++i_, true;
        while (true) {
            Space();
            if (!Value()) return false;
            Space();
            if (At(']')) return ++i_, true;
            if (!At(',')) return false;
            ++i_;
        }
    }

    bool Digits() {
        const std::size_t start = i_;
        while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        return i_ > start;
    }

    bool Number() {
        if (At('-')) ++i_;
        // A leading zero stands alone: in "01" the cursor stops at the 1, which the caller then
        // rejects.
        if (At('0'))
            ++i_;
        else if (!Digits())
            return false;
        if (At('.')) {
            ++i_;
            if (!Digits()) return false;
        }
        if (At('e') || At('E')) {
            ++i_;
            if (At('+') || At('-')) ++i_;
            if (!Digits()) return false;
        }
        return true;
    }

    static bool Hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // One UTF-8 sequence of a code point other than a surrogate, without overlong forms.
    bool Utf8() {
        const unsigned char b = Byte(i_);
        std::size_t n;
        unsigned cp;
        if (b >= 0xC0 && b < 0xE0)
            n = 2, cp = b & 0x1F;
        else if (b >= 0xE0 && b < 0xF0)
            n = 3, cp = b & 0x0F;
        else if (b >= 0xF0 && b < 0xF8)
            n = 4, cp = b & 0x07;
        else
            return false;
        // Must precede the loop, which reads up to n - 1 bytes past the lead byte.
        if (i_ + n > t_.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((Byte(i_ + k) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (Byte(i_ + k) & 0x3F);
        }
        // Indexed by sequence length. C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // require, so it fails as overlong.
        constexpr unsigned Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i_ += n;
        return true;
    }

    bool String() {
        ++i_;
        while (i_ < t_.size()) {
            const unsigned char c = Byte(i_);
            if (c == '"') return ++i_, true;
            if (c < 0x20) return false;
            if (c == '\\') {
                ++i_;
                if (i_ >= t_.size()) return false;
                const char e = t_[i_++];
                if (e == 'u') {
                    // Only the four hex digits are checked, so an escaped lone surrogate passes,
                    // as the grammar allows.
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= t_.size() || !Hex(t_[i_])) return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            } else if (c >= 0x80) {
                if (!Utf8()) return false;
            } else {
                ++i_;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    // A view, not a copy: the text must outlive the validator.
    std::string_view t_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

inline bool IsValidJson(std::string_view text) { return Validator(text).Document(); }

}  // namespace json_check
