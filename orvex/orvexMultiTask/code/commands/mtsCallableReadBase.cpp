/*
 * Streaming a read callable through its base prints whatever the derived ToStream writes.
 */
#include "mtsCallableReadBase.h"

#include <ostream>

mtsCallableReadBase::~mtsCallableReadBase() = default;

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableReadBase & callable)
{
    callable.ToStream(outputStream);
    return outputStream;
}
