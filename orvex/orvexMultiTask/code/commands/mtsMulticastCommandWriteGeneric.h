// An event whose payload class is known only at run time, from a prototype object.
#pragma once

#include <mtsMulticastCommandWriteBase.h>

// The payload must be exactly of the prototype's class (not a class derived from it); anything
// else answers RESULT_INVALID_INPUT_TYPE and no observer runs. The argument prototype is the
// event's own copy, made through the given prototype's class services; a class that cannot be
// copied that way is logged, and then no payload passes.
class mtsMulticastCommandWriteGeneric: public mtsMulticastCommandWriteBase
{
public:
    mtsMulticastCommandWriteGeneric(const std::string & name, const mtsGenericObject & argumentPrototype);
    ~mtsMulticastCommandWriteGeneric() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;
};
