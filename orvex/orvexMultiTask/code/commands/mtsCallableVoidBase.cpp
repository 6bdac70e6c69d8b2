/*
 * Void callables are streamed by reference to the base; the derived ToStream decides the text.
 */
#include "mtsCallableVoidBase.h"

#include <ostream>

mtsCallableVoidBase::~mtsCallableVoidBase() = default;

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableVoidBase & callable)
{
    callable.ToStream(outputStream);
    return outputStream;
}
