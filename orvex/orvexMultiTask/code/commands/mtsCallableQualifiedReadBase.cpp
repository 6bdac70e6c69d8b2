/*
 * Streaming a qualified read callable goes through its virtual ToStream, so the derived class
 * supplies the text.
 */
#include "mtsCallableQualifiedReadBase.h"

#include <ostream>

mtsCallableQualifiedReadBase::~mtsCallableQualifiedReadBase() = default;

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableQualifiedReadBase & callable)
{
    callable.ToStream(outputStream);
    return outputStream;
}
