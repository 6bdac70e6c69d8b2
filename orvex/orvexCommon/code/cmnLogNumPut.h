// How the log statements' streams write floating-point numbers.
#pragma once

#include <locale>

// The standard facet writes a double through the C library's printf, and printf is not safe at
// the end of a process that loaded a library adding printf handlers of its own (the quad-precision
// math library that LAPACK brings does): its destructor removes them while other threads may still
// be between printf's test of a handler and its call, and such a thread calls a null handler. A
// thread still logging while the process ends is ordinary (a task's thread during exit), so the
// log streams write doubles with std::to_chars, which produces the same characters as printf's
// %.*g, %.*f and %.*e and never reaches printf. The cases to_chars does not cover (hexadecimal,
// showpoint, digit grouping, long double, a number too long for the buffer) go to the standard
// facet, as does everything that is not a double.
class cmnLogNumPut: public std::num_put<char>
{
public:
    // The global locale of the first call with this facet: the locale of every log stream. Built
    // once, with the logger, and never destroyed, so that lines written at exit still have it.
    static const std::locale & Locale(void);

protected:
    iter_type do_put(iter_type out, std::ios_base & io, char_type fill, double value) const override;
};
