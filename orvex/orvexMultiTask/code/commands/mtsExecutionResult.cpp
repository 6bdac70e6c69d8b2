#include "mtsExecutionResult.h"

#include <cmnNeverDestroyed.h>

#include <ostream>

const std::string & mtsExecutionResult::ToString(Enum value)
{
    // built on first use, so that static constructors of other objects may print results, and
    // never destroyed, so that threads still running while the process exits may print them too
    static const std::string * const texts = new const std::string[NUMBER_OF_RESULTS] {
        "undefined",
        "command succeeded",
        "command queued",
        "function not bound to a command",
        "queued command has no mailbox",
        "command disabled",
        "interface command mailbox full",
        "command argument queue full",
        "invalid input type",
        "underlying method or function returned \"false\"",
        "network error",
        "invalid network command Id",
        "unable to dynamically create an argument",
        "serialization failed",
        "deserialization failed"
    };
    static cmnNeverDestroyed<const std::string> unknown("unknown execution result");
    if ((value < 0) || (value >= NUMBER_OF_RESULTS)) {
        return unknown.Get();
    }
    return texts[value];
}

void mtsExecutionResult::ToStream(std::ostream & outputStream) const
{
    outputStream << ToString(Value);
}

std::ostream & operator<<(std::ostream & outputStream, const mtsExecutionResult & result)
{
    result.ToStream(outputStream);
    return outputStream;
}
