/*
 * Splits text in two passes. Parse copies the characters that count into StringBuffer, with quotes
 * and escapes resolved and zeros between the tokens; IndexTokens then collects a pointer to the
 * start of each token. The pointers refer to StringBuffer, so they are taken only once it is
 * complete, and a copied tokenizer indexes its own buffer again.
 */
#include <mscTokenizer.h>

#include <cmnThrow.h>

#include <cstring>
#include <stdexcept>

namespace {
    // strchr would find the terminating zero of the set itself.
    inline bool IsOneOf(const char * set, char c)
    {
        return (c != '\0') && (std::strchr(set, c) != nullptr);
    }
}

mscTokenizer::mscTokenizer():
    Delimiters(" \t\n\n"),
    QuoteCharacters("\"'"),
    EscapeCharacters("\\")
{
}


mscTokenizer::mscTokenizer(const mscTokenizer & other):
    Delimiters(other.Delimiters),
    QuoteCharacters(other.QuoteCharacters),
    EscapeCharacters(other.EscapeCharacters),
    StringBuffer(other.StringBuffer)
{
    // After a failed Parse the buffer holds text but there are no tokens.
    if (!other.TokenPointers.empty()) {
        IndexTokens();
    }
}


mscTokenizer & mscTokenizer::operator=(const mscTokenizer & other)
{
    // Self-assignment would otherwise clear the token list and then find the source, the same
    // object, without tokens.
    if (this != &other) {
        Delimiters = other.Delimiters;
        QuoteCharacters = other.QuoteCharacters;
        EscapeCharacters = other.EscapeCharacters;
        StringBuffer = other.StringBuffer;
        TokenPointers.clear();
        if (!other.TokenPointers.empty()) {
            IndexTokens();
        }
    }
    return *this;
}


void mscTokenizer::SetDelimiters(const char * delimiters)
{
    // Null is kept as the empty set, with which no character separates tokens and the text makes
    // at most one.
    Delimiters = delimiters ? delimiters : "";
}


void mscTokenizer::SetEscapeCharacters(const char * escapeCharacters)
{
    EscapeCharacters = escapeCharacters ? escapeCharacters : "";
}


void mscTokenizer::Parse(const std::string & text)
{
    // A zero character inside the string ends the text there, as the other overload measures it
    // with strlen.
    Parse(text.c_str());
}


void mscTokenizer::Parse(const char * text)
{
    if (text == nullptr) {
        text = "";
    }
    const size_t length = std::strlen(text);
    StringBuffer.clear();
    // Each character of the text adds at most one to the buffer, so the zero in front and the one
    // at the end bring the bound to length + 2.
    StringBuffer.reserve(length + 2);
    // The leading zero lets the token scan below treat every token the same way.
    StringBuffer.push_back('\0');
    TokenPointers.clear();

    bool inToken = false;
    char openQuote = '\0';
    const char * c = text;
    while (*c != '\0') {
        if (!inToken && IsOneOf(Delimiters, *c)) {
            ++c;
            continue;
        }
        inToken = true;
        // Tested before quotes and delimiters, so an escape also works inside quotes, and an
        // escaped quote or delimiter is stored as plain text.
        if (IsOneOf(EscapeCharacters, *c)) {
            ++c;
            StringBuffer.push_back(*c);
            if (*c == '\0') {
                break; // escape was the last character
            }
            ++c;
            continue;
        }
        if ((openQuote == '\0') && IsOneOf(Delimiters, *c)) {
            StringBuffer.push_back('\0');
            inToken = false;
        } else if ((openQuote == '\0') && IsOneOf(QuoteCharacters, *c)) {
            openQuote = *c;
        } else if (*c == openQuote) {
            openQuote = '\0';
            const char next = *(c + 1);
            // Only a delimiter or the end of the text closes the token here: "a b"c gives the one
            // token a bc, while "a b" c gives two.
            if ((next == '\0') || IsOneOf(Delimiters, next)) {
                StringBuffer.push_back('\0');
            }
            inToken = false;
        } else {
            StringBuffer.push_back(*c);
        }
        ++c;
    }
    StringBuffer.push_back('\0');

    if (openQuote != '\0') {
        cmnThrow(std::runtime_error("mscTokenizer::Parse -- unclosed quotes"), CMN_LOG_LEVEL_INIT_ERROR);
    }

    IndexTokens();
}


void mscTokenizer::IndexTokens()
{
    TokenPointers.clear();
    const char * current = StringBuffer.data();
    const char * const end = current + StringBuffer.size();
    // Runs of zeros are stepped over, which is why empty quotes leave no token. A buffer of 0 a 0
    // b c 0 yields pointers to a and bc.
    while (current < end) {
        if (*current != '\0') {
            TokenPointers.push_back(current);
            current += std::strlen(current);
        }
        ++current;
    }
    TokenPointers.push_back(nullptr);
}


size_t mscTokenizer::GetNumTokens() const
{
    return TokenPointers.size();
}


const char * mscTokenizer::GetToken(size_t index) const
{
    return (index < TokenPointers.size()) ? TokenPointers[index] : nullptr;
}


const char * const * mscTokenizer::GetTokensArray() const
{
    return TokenPointers.empty() ? nullptr : TokenPointers.data();
}


void mscTokenizer::GetArgvTokens(std::vector<const char *> & argv) const
{
    // Two tokens make three list entries and four here. The pointers still belong to this
    // tokenizer's buffer.
    argv.resize(TokenPointers.size() + 1);
    argv[0] = nullptr;
    for (size_t index = 0; index < TokenPointers.size(); ++index) {
        argv[index + 1] = TokenPointers[index];
    }
}
