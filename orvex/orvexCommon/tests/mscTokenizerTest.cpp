/*
 * Checks how mscTokenizer splits a text by delimiter, quote and escape characters, and how it
 * hands the tokens out. Settings stay in force from one Parse to the next, while each Parse
 * replaces the previous tokens; these are read by index, as a null-terminated array or as an
 * argument vector. Tables of texts and expected tokens cover the splitting, and the other tests
 * cover access before a parse, a parse that throws, and copies that outlive their original.
 */
#include "cmnLogCapture.h"

#include <mscTokenizer.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Walks the array to its closing null pointer. A null array, as before the first Parse, gives an
// empty list too.
std::vector<std::string> Tokens(const mscTokenizer & tokenizer)
{
    std::vector<std::string> result;
    for (const char * const * token = tokenizer.GetTokensArray(); token && *token; ++token) {
        result.push_back(*token);
    }
    return result;
}

struct TokenizerCase {
    const char * name;
    std::string text;
    std::vector<std::string> expected;
};

}

TEST(mscTokenizer, ShellLikeSplittingWithDefaultSets)
{
    // A quoted part joins the text it touches, so ab" "cd is the one token ab cd. Quotes with
    // nothing between them add nothing: standing alone they make no token.
    const TokenizerCase cases[] = {
        {"delimiter runs and ends", " \t one  \t\n two \n", {"one", "two"}},
        {"empty text", "", {}},
        {"only delimiters", " \t\n ", {}},
        {"double quotes keep spaces", "a \"b c\" d", {"a", "b c", "d"}},
        {"other quote inside quotes", "\"it's here\"", {"it's here"}},
        {"double quote inside single quotes", "'say \"hi\"'", {"say \"hi\""}},
        {"escaped space joins words", "one\\ two three", {"one two", "three"}},
        {"escaped quote is kept", "a\\\"b", {"a\"b"}},
        {"escaped escape", "a\\\\b", {"a\\b"}},
        {"quoted space inside a word", "ab\" \"cd", {"ab cd"}},
        {"empty quotes between words", "one \"\" two", {"one", "two"}},
        {"empty quotes joined to a word", "ab\"\"cd", {"abcd"}},
        {"adjacent quoted parts", "\"ab\"'cd' e", {"abcd", "e"}},
        {"closing quote then word", "\"a b\"c d", {"a bc", "d"}},
        {"carriage return is ordinary", "one two\r\n", {"one", "two\r"}},
        {"escape as last character", "ab\\", {"ab"}},
        {"text of one character", "x", {"x"}},
    };
    mscTokenizer tokenizer;
    for (const TokenizerCase & entry : cases) {
        tokenizer.Parse(entry.text);
        EXPECT_EQ(entry.expected, Tokens(tokenizer)) << entry.name;
        // The count includes the closing null pointer: a text of delimiters alone has no tokens
        // but counts 1, while a tokenizer before its first Parse counts 0.
        EXPECT_EQ(entry.expected.size() + 1, tokenizer.GetNumTokens()) << entry.name;
        EXPECT_EQ(nullptr, tokenizer.GetToken(entry.expected.size())) << entry.name;
    }
}

TEST(mscTokenizer, PathListSetting)
{
    const TokenizerCase cases[] = {
        {"backslashes stay", "C:\\dir one;\\\\server\\share", {"C:\\dir one", "\\\\server\\share"}},
        {"empty parts", ";a;;b;", {"a", "b"}},
        {"quoted separator", "a;\"b;c\";'d;e'", {"a", "b;c", "d;e"}},
        {"spaces belong to parts", " a ; b ", {" a ", " b "}},
    };
    mscTokenizer tokenizer;
    // Replaces the default set, so blanks become ordinary characters and stay in the tokens.
    tokenizer.SetDelimiters(";");
    tokenizer.SetEscapeCharacters("");
    for (const TokenizerCase & entry : cases) {
        tokenizer.Parse(entry.text);
        EXPECT_EQ(entry.expected, Tokens(tokenizer)) << entry.name;
    }
}

TEST(mscTokenizer, TokenAccessAndArgumentVector)
{
    mscTokenizer tokenizer;
    EXPECT_EQ(0u, tokenizer.GetNumTokens());
    EXPECT_EQ(nullptr, tokenizer.GetTokensArray());
    EXPECT_EQ(nullptr, tokenizer.GetToken(0));
    // Five junk entries show that GetArgvTokens discards what the vector held.
    std::vector<const char *> argv(5, "junk");
    tokenizer.GetArgvTokens(argv);
    ASSERT_EQ(1u, argv.size());
    EXPECT_EQ(nullptr, argv[0]);

    tokenizer.Parse("  first   second ");
    EXPECT_EQ(3u, tokenizer.GetNumTokens());
    EXPECT_STREQ("first", tokenizer.GetToken(0));
    EXPECT_STREQ("second", tokenizer.GetToken(1));
    // Index 2 is the closing null pointer; larger indexes lie past the end and give null as well.
    EXPECT_EQ(nullptr, tokenizer.GetToken(2));
    EXPECT_EQ(nullptr, tokenizer.GetToken(3));
    EXPECT_EQ(nullptr, tokenizer.GetToken(1000));
    EXPECT_EQ(tokenizer.GetToken(0), tokenizer.GetTokensArray()[0]);

    tokenizer.GetArgvTokens(argv);
    // Two tokens with a null pointer on either side make 4, so the tokens start at index 1.
    ASSERT_EQ(4u, argv.size());
    EXPECT_EQ(nullptr, argv[0]);
    EXPECT_STREQ("first", argv[1]);
    EXPECT_STREQ("second", argv[2]);
    EXPECT_EQ(nullptr, argv[3]);

    // A new parse replaces the previous result.
    tokenizer.Parse(std::string("only"));
    EXPECT_EQ(std::vector<std::string>({"only"}), Tokens(tokenizer));
}

TEST(mscTokenizer, UnclosedQuoteThrowsAndLeavesNoTokens)
{
    // In the last text the apostrophe stands inside double quotes and does not close them; the
    // third closes one pair and leaves another open.
    const char * texts[] = {"a \"b c", "'open", "ok \"x\" 'y", "\"it's"};
    mscTokenizer tokenizer;
    for (const char * text : texts) {
        // Gives the tokenizer tokens to lose, so the checks below show that the failed Parse
        // dropped them.
        tokenizer.Parse("before");
        cmnLogCapture capture;
        try {
            tokenizer.Parse(text);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const std::runtime_error & error) {
            EXPECT_STREQ("mscTokenizer::Parse -- unclosed quotes", error.what());
        }
        EXPECT_EQ(0u, tokenizer.GetNumTokens()) << text;
        EXPECT_EQ(nullptr, tokenizer.GetTokensArray()) << text;
        EXPECT_NE(std::string::npos,
                  capture.Text().find("E- cmnThrow with std::exception (mscTokenizer::Parse -- unclosed quotes)\n"))
            << capture.Text();
        // The tokenizer stays usable.
        tokenizer.Parse("after it");
        EXPECT_EQ(std::vector<std::string>({"after", "it"}), Tokens(tokenizer));
    }
}

// A copy, and a tokenizer assigned from another, own their tokens: a new Parse of the original
// (which rewrites its buffer in place) and its destruction leave them as they were.
TEST(mscTokenizer, CopiesPointIntoTheirOwnBuffer)
{
    std::unique_ptr<mscTokenizer> original(new mscTokenizer);
    original->SetDelimiters(";");
    original->Parse("a b;c");
    mscTokenizer copy(*original);
    mscTokenizer assigned;
    assigned.Parse("old tokens");
    assigned = *original;
    const mscTokenizer fresh;
    mscTokenizer unparsed(fresh);
    // First the original's buffer is rewritten, then it is freed; a copy still pointing there
    // would not keep its tokens.
    original->Parse("zzz;yyy");
    original.reset();
    for (const mscTokenizer * tokenizer : {&copy, &assigned}) {
        EXPECT_EQ(std::vector<std::string>({"a b", "c"}), Tokens(*tokenizer));
        EXPECT_EQ(tokenizer->GetToken(0), tokenizer->GetTokensArray()[0]);
        // The delimiter set came along too.
        mscTokenizer again(*tokenizer);
        // Just the semicolon splits here; with the default set x and y would be separate tokens.
        again.Parse("x y;z");
        EXPECT_EQ(std::vector<std::string>({"x y", "z"}), Tokens(again));
    }
    EXPECT_EQ(0u, unparsed.GetNumTokens());
    EXPECT_EQ(nullptr, unparsed.GetTokensArray());

    // A copy of a tokenizer whose last Parse failed has no tokens either.
    mscTokenizer failed;
    cmnLogCapture capture;
    EXPECT_THROW(failed.Parse("\"open"), std::runtime_error);
    mscTokenizer failedCopy(failed);
    EXPECT_EQ(0u, failedCopy.GetNumTokens());
    EXPECT_EQ(nullptr, failedCopy.GetTokensArray());
}
