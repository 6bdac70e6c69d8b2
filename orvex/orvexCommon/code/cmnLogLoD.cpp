#include <cmnLogLoD.h>

short cmnLogLevelToIndex(cmnLogLevel level)
{
    unsigned int value = static_cast<unsigned int>(level) & 0xFF;
    short index = 8;
    while (index > 0 && !(value & 0x80)) {
        value <<= 1;
        --index;
    }
    return index;
}

// Indexes outside 1..8 are read like the prefix table reads them: none below, the highest above.
cmnLogLevel cmnLogIndexToLevel(short index)
{
    if (index < 1) {
        return CMN_LOG_LEVEL_NONE;
    }
    return static_cast<cmnLogLevel>(1 << ((index > 8 ? 8 : index) - 1));
}

const std::string & cmnLogLevelPrefix(short index)
{
    // Built on first use and never destroyed, so that lines written while the process exits
    // still find their prefixes.
    static const std::string * const table = new std::string[9] {
        "  ", "E-", "W-", "M-", "D-", "-E", "-W", "-M", "-D"
    };
    if (index < 0) {
        index = 0;
    }
    return table[index > 8 ? 8 : index];
}

const std::string & cmnLogLevelToString(cmnLogLevel level)
{
    return cmnLogLevelPrefix(cmnLogLevelToIndex(level));
}

std::string cmnLogMaskToString(cmnLogMask mask)
{
    if ((mask & 0xFF) == 0) {
        return cmnLogLevelPrefix(0);
    }
    std::string text;
    for (short bit = 0; bit < 8; ++bit) {
        if (mask & (1 << bit)) {
            text = cmnLogLevelPrefix(bit + 1) + " " + text;
        }
    }
    return text;
}

const char * cmnFileNameWithoutPath(const char * path)
{
    const char * result = path;
    for (const char * current = path; *current != '\0'; ++current) {
        if (*current == '/' || *current == '\\') {
            result = current + 1;
        }
    }
    return result;
}
