/*
  Splits a text into tokens the way a shell splits a command line.
*/

#pragma once

#include <cstddef>
#include <string>
#include <vector>

/*!
  Splits a zero-terminated text into tokens: delimiter characters separate
  tokens, a part between two equal quote characters may hold delimiters, and an
  escape character takes the character after it literally.  Runs of delimiters
  never produce empty tokens, an empty pair of quotes produces nothing, and
  quoted and unquoted parts written next to each other form one token.

  The tokens are kept in one character buffer, each followed by a zero
  character; the token list points into it and ends with a null entry, so that
  it can serve as an argument vector.  Pointers returned by GetToken and
  GetTokensArray stay valid until the next Parse or the destruction of the
  tokenizer.

  The character sets are not copied: the texts given to the constructor
  defaults and to the setters must outlive the tokenizer.
*/
class mscTokenizer
{
public:
    mscTokenizer();
    /*! A copy points into its own buffer, never into the original's. */
    mscTokenizer(const mscTokenizer & other);
    mscTokenizer & operator=(const mscTokenizer & other);

    /*! Characters that separate tokens (default space, tab and line feed;
      a carriage return is an ordinary character). */
    void SetDelimiters(const char * delimiters);

    /*! Characters that take the next character literally (default
      backslash); an empty text means there is no escape character. */
    void SetEscapeCharacters(const char * escapeCharacters);

    /*! Replaces the previous result by the tokens of the text.  An unclosed
      quote throws std::runtime_error "mscTokenizer::Parse -- unclosed
      quotes" and leaves the token list empty. */
    void Parse(const char * text);
    void Parse(const std::string & text);

    /*! Number of entries of the token list including its terminating null
      entry: the number of tokens plus one after a successful Parse, 0 before
      any Parse or after a failed one. */
    size_t GetNumTokens() const;

    /*! Token at the index, or null when the index is not below
      GetNumTokens (the index equal to the number of tokens is the
      terminating null entry). */
    const char * GetToken(size_t index) const;

    /*! Null-terminated array of the tokens, or null when the token list is
      empty. */
    const char * const * GetTokensArray() const;

    /*! Fills the vector as a program entry receives its arguments: a null
      entry in place of the program name, the tokens, then a null entry. */
    void GetArgvTokens(std::vector<const char *> & argv) const;

private:
    /*! Points the token list at the tokens of the character buffer. */
    void IndexTokens();

    const char * Delimiters;
    const char * QuoteCharacters;
    const char * EscapeCharacters;

    std::vector<char> StringBuffer;
    std::vector<const char *> TokenPointers;
};
