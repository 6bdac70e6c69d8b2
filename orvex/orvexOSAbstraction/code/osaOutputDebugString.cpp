/*
 * Both overloads reduce their text to a pointer and a length for one helper, which picks the
 * target afresh on each call and keeps no descriptor open in between.
 */
#include <osaOutputDebugString.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
    void WriteWhole(const char * text, size_t length)
    {
        const char * fileName = std::getenv("ORVEX_DEBUG_OUTPUT");
        if (fileName && (fileName[0] != '\0')) {
            const int file = open(fileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (file >= 0) {
                // O_APPEND makes each write land whole at the end, whoever else appends
                (void)!write(file, text, length);
                close(file);
            }
            // A named file that cannot be opened also ends here: there is no fallback to standard
            // error.
            return;
        }
        (void)!write(STDERR_FILENO, text, length);
    }
}

void osaOutputDebugString(const char * text)
{
    if (text) {
        WriteWhole(text, std::strlen(text));
    }
}

void osaOutputDebugString(const std::string & text)
{
    WriteWhole(text.data(), text.size());
}
