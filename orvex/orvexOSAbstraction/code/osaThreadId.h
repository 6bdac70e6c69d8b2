/*
  Names a thread by the operating system's thread number. A plain value, compared and ordered by
  that number alone, so that it can key maps of per-thread data.
*/
#pragma once

#include <iosfwd>

class osaThread;
class osaThreadId;

osaThreadId osaGetCurrentThreadId(void);

class osaThreadId
{
    friend osaThreadId osaGetCurrentThreadId(void);
    friend class osaThread;

    // holds the platform's thread number; 0 names no thread
    alignas(8) char Internals[8];

    static unsigned int SizeOfInternals(void);
    void SetNumber(unsigned int number);
    unsigned int Number(void) const;

public:
    osaThreadId(void);

    bool Equal(const osaThreadId & other) const;
    bool operator==(const osaThreadId & other) const;
    bool operator!=(const osaThreadId & other) const;

    // strict weak ordering by the unsigned thread number, so that osaThreadId can order a map
    bool operator()(const osaThreadId & first, const osaThreadId & second) const;

    // writes the thread number as an unsigned decimal integer
    void ToStream(std::ostream & outputStream) const;
};

inline std::ostream & operator<<(std::ostream & outputStream, const osaThreadId & threadId)
{
    threadId.ToStream(outputStream);
    return outputStream;
}
