// Test helpers for byte forms: hexadecimal texts, exception texts and streams that fail on purpose.
#pragma once

#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

// "03 00 61": upper-case byte values separated by blanks.
inline std::string cmnTestHex(const std::string & bytes)
{
    std::string text;
    char byte[4];
    for (const char character : bytes) {
        std::snprintf(byte, sizeof(byte), "%02X", static_cast<unsigned char>(character));
        text += (text.empty() ? "" : " ") + std::string(byte);
    }
    return text;
}

// The bytes of a text such as "03 00 61".
inline std::string cmnTestBytes(const std::string & hex)
{
    std::istringstream input(hex);
    std::string bytes;
    unsigned int value;
    while (input >> std::hex >> value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// The text of the runtime error the call raises; "no exception" when it returns.
template <class _call>
std::string cmnTestRuntimeError(_call call)
{
    try {
        call();
    } catch (const std::runtime_error & error) {
        return error.what();
    }
    return "no exception";
}

// Accepts Capacity bytes of output, then fails; it cannot seek.
class cmnTestLimitedOutput: public std::streambuf
{
public:
    explicit cmnTestLimitedOutput(size_t capacity): Capacity(capacity) {}
    std::string Written;
protected:
    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof()) || Written.size() >= Capacity) {
            return traits_type::eof();
        }
        Written.push_back(traits_type::to_char_type(character));
        return character;
    }
private:
    size_t Capacity;
};

// Hands out its bytes one at a time and cannot tell how many are left (as a pipe or socket).
class cmnTestUnseekableInput: public std::streambuf
{
public:
    explicit cmnTestUnseekableInput(const std::string & bytes): Bytes(bytes), Position(0) {}
protected:
    // Called only when the one-byte get area is used up.
    int_type underflow(void) override {
        if (Position >= Bytes.size()) {
            return traits_type::eof();
        }
        Current = Bytes[Position++];
        setg(&Current, &Current, &Current + 1);
        return traits_type::to_int_type(Current);
    }
private:
    std::string Bytes;
    size_t Position;
    char Current;
};
