/*
 * A write-return callable streams through its virtual ToStream, and the stream is returned for
 * chaining.
 */
#include "mtsCallableWriteReturnBase.h"

#include <ostream>

mtsCallableWriteReturnBase::~mtsCallableWriteReturnBase() = default;

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableWriteReturnBase & callable)
{
    callable.ToStream(outputStream);
    return outputStream;
}
