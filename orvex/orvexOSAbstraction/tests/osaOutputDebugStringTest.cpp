/*
 * Checks where osaOutputDebugString sends its text and that the bytes arrive unchanged. The target
 * is chosen by the ORVEX_DEBUG_OUTPUT environment variable: a file name while it is set, standard
 * error while it is not. Each test collects the output in a temporary file and reads it back
 * whole. The variable and the standard error descriptor belong to the whole process, so the tests
 * put them back in place before they end.
 */
#include <osaOutputDebugString.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
    std::string ReadFile(const std::string & fileName)
    {
        std::ifstream file(fileName, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // a file of the test's own, removed with the object
    struct TemporaryFile {
        std::string Name;
        TemporaryFile() {
            char pattern[] = "/tmp/osaOutputDebugStringXXXXXX";
            // mkstemp creates the file and writes the chosen name over the X characters, which is
            // why the pattern is a writable array. Only the name is needed, so the descriptor is
            // closed at once.
            const int file = mkstemp(pattern);
            close(file);
            Name = pattern;
        }
        ~TemporaryFile() { std::remove(Name.c_str()); }
    };

    // points the debugger output at a file for the scope
    struct DebugOutputTo {
        explicit DebugOutputTo(const std::string & fileName) { setenv("ORVEX_DEBUG_OUTPUT", fileName.c_str(), 1); }
        // Removes the variable; a value set before the scope is not brought back.
        ~DebugOutputTo() { unsetenv("ORVEX_DEBUG_OUTPUT"); }
    };
}

TEST(osaOutputDebugString, TextsReachTheNamedFileAsGivenWithNothingAdded)
{
    TemporaryFile file;
    DebugOutputTo redirect(file.Name);
    osaOutputDebugString("first text");
    osaOutputDebugString(std::string("##### WARNING: second\n"));
    // The explicit length carries the text past its embedded zero: 4 + 1 + 4 = 9 bytes. The
    // expected content is 10 + 22 + 9 = 41 bytes, so the null pointer after it must add nothing.
    osaOutputDebugString(std::string("with\0zero", 9));
    osaOutputDebugString(static_cast<const char *>(nullptr));
    EXPECT_EQ(ReadFile(file.Name), std::string("first text##### WARNING: second\nwith\0zero", 41));
}

TEST(osaOutputDebugString, WithoutTheVariableTheTextGoesToStandardError)
{
    TemporaryFile file;
    unsetenv("ORVEX_DEBUG_OUTPUT");
    fflush(stderr);
    // Keeps a second descriptor for the real standard error, so that it can be restored before the
    // assertion reports anything.
    const int savedError = dup(STDERR_FILENO);
    FILE * capture = std::fopen(file.Name.c_str(), "w");
    dup2(fileno(capture), STDERR_FILENO);
    osaOutputDebugString("to standard error");
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    std::fclose(capture);
    EXPECT_EQ(ReadFile(file.Name), "to standard error");
}

TEST(osaOutputDebugString, TextsOfSeveralThreadsNeverInterleave)
{
    TemporaryFile file;
    DebugOutputTo redirect(file.Name);
    const size_t threadCount = 4, textsPerThread = 200, textLength = 1000;
    std::vector<std::thread> writers;
    for (size_t index = 0; index < threadCount; ++index) {
        writers.emplace_back([index] {
            // Each thread writes its own letter, 'a' to 'd', so a mixed block can be recognised.
            const std::string text(textLength, static_cast<char>('a' + index));
            for (size_t count = 0; count < textsPerThread; ++count) {
                osaOutputDebugString(text);
            }
        });
    }
    for (auto & writer : writers) {
        writer.join();
    }
    const std::string content = ReadFile(file.Name);
    // 4 * 200 * 1000 = 800000 bytes; a lost or shortened text shows up here, before the blocks are
    // compared.
    ASSERT_EQ(content.size(), threadCount * textsPerThread * textLength);
    // Whole texts may come in any order, but each 1000-byte block must consist of the letter it
    // starts with.
    for (size_t start = 0; start < content.size(); start += textLength) {
        ASSERT_EQ(content.substr(start, textLength), std::string(textLength, content[start])) << "at " << start;
    }
}
