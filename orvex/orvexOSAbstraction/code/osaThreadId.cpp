/*
 * Keeps the kernel's thread number in the opaque storage of the class and answers every comparison
 * from it. The constructor builds the block in place, and SetNumber and Number reach it through
 * osaInternalsOf.
 */
#include <osaThreadId.h>
#include <osaInternals.h>

#include <cmnAssert.h>

#include <ostream>
#include <sys/types.h>
#include <unistd.h>

namespace {
    // the kernel's thread id, unique among the live threads of the system
    struct osaThreadIdInternals {
        unsigned int Number;
    };
}

unsigned int osaThreadId::SizeOfInternals(void)
{
    return sizeof(osaThreadIdInternals);
}

osaThreadId::osaThreadId(void)
{
    // The header fixes the storage at 8 bytes, so the size is checked before placement new writes
    // into it.
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    new (Internals) osaThreadIdInternals{0};
}

void osaThreadId::SetNumber(unsigned int number)
{
    osaInternalsOf<osaThreadIdInternals>(Internals).Number = number;
}

unsigned int osaThreadId::Number(void) const
{
    return osaInternalsOf<osaThreadIdInternals>(Internals).Number;
}

bool osaThreadId::Equal(const osaThreadId & other) const
{
    return Number() == other.Number();
}

bool osaThreadId::operator==(const osaThreadId & other) const
{
    return Equal(other);
}

bool osaThreadId::operator!=(const osaThreadId & other) const
{
    return !Equal(other);
}

bool osaThreadId::operator()(const osaThreadId & first, const osaThreadId & second) const
{
    // Only the two arguments count, not the object called on: 5 before 7 is true, 7 before 5 and 5
    // before 5 are false.
    return first.Number() < second.Number();
}

void osaThreadId::ToStream(std::ostream & outputStream) const
{
    outputStream << Number();
}

osaThreadId osaGetCurrentThreadId(void)
{
    osaThreadId result;
    result.SetNumber(static_cast<unsigned int>(gettid()));
    return result;
}
