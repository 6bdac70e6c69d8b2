/*
 * Gives commands their shared state, a name and an enable flag that starts on, and their text.
 * ToString and the stream operator both end in the derived class's ToStream, so the two forms
 * agree.
 */
#include "mtsCommandBase.h"

#include <mtsGenericObject.h>

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <cmnNeverDestroyed.h>

#include <ostream>
#include <sstream>

mtsCommandBase::mtsCommandBase(void):
    Name("??"),
    EnableFlag(true)
{}

mtsCommandBase::mtsCommandBase(const std::string & name):
    Name(name),
    EnableFlag(true)
{}

mtsCommandBase::~mtsCommandBase() = default;

std::string mtsCommandBase::ToString(void) const
{
    std::stringstream outputStream;
    ToStream(outputStream);
    return outputStream.str();
}

void mtsCommandBase::EnableStateToStream(std::ostream & outputStream) const
{
    outputStream << " currently " << (IsEnabled() ? "enabled" : "disabled");
}

// Both branches answer by reference, so the fallback text must outlive the call and is static.
const std::string & mtsCommandBase::ClassNameOf(const mtsGenericObject * prototype)
{
    static cmnNeverDestroyed<const std::string> undefined("undefined");
    return prototype ? prototype->Services()->GetName() : undefined.Get();
}

// ExecuteIf tests the enable flag first, so a disabled command without a callable answers
// RESULT_DISABLED and logs nothing.
mtsExecutionResult mtsCommandBase::NothingToRun(void) const
{
    CMN_LOG_RUN_ERROR << "Execute: command \"" << Name << "\" has nothing to run" << std::endl;
    return mtsExecutionResult::RESULT_UNDEFINED;
}

std::ostream & operator<<(std::ostream & outputStream, const mtsCommandBase & command)
{
    command.ToStream(outputStream);
    return outputStream;
}
