/*
 * Raises an event without payload by running each registered observer in turn, inside the list's
 * lock, on the thread that calls Execute.
 */
#include "mtsMulticastCommandVoid.h"

#include <ostream>

mtsMulticastCommandVoid::mtsMulticastCommandVoid(const std::string & name):
    mtsCommandVoid(nullptr, name)
{}

mtsMulticastCommandVoid::~mtsMulticastCommandVoid() = default;

void mtsMulticastCommandVoid::AddCommand(mtsCommandVoid * observer)
{
    if (observer) {
        Commands.Add(observer);
    }
}

bool mtsMulticastCommandVoid::RemoveCommand(mtsCommandVoid * observer)
{
    return Commands.Remove(observer);
}

mtsExecutionResult mtsMulticastCommandVoid::Execute(mtsBlockingType)
{
    // The flag given to Execute is ignored: even a blocking raise hands observers
    // MTS_NOT_BLOCKING_CALL, as waiting here would hold the list's lock.
    Commands.ForEach([](mtsCommandVoid * observer) {
        observer->Execute(MTS_NOT_BLOCKING_CALL);
    });
    return mtsExecutionResult::RESULT_SUCCEEDED;
}

void mtsMulticastCommandVoid::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsMulticastCommandVoid: \"" << Name << '"';
    Commands.ToStream(outputStream);
}
