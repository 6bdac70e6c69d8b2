/*
 * Turns execution results into text for logs and streams: ToStream and the stream operator both
 * end in ToString, which indexes a table by the enum value. The table relies on the order of the
 * enum, so a new result needs its text at the matching position.
 */
#include "mtsExecutionResult.h"

#include <ostream>

const std::string & mtsExecutionResult::ToString(Enum value)
{
    // built on first use, so that static constructors of other objects may print results
    static const std::string texts[NUMBER_OF_RESULTS] = {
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
    static const std::string unknown = "unknown execution result";
    // Checked before indexing: -1 or NUMBER_OF_RESULTS itself gives the unknown text instead of a
    // read outside the table.
    if ((value < 0) || (value >= NUMBER_OF_RESULTS)) {
        return unknown;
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
