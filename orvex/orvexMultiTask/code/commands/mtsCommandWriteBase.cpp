/*
 * Holds the argument prototype pointer for write commands, starting at null and releasing nothing.
 */
#include "mtsCommandWriteBase.h"

mtsCommandWriteBase::mtsCommandWriteBase(void):
    mtsCommandBase(),
    ArgumentPrototype(nullptr)
{}

mtsCommandWriteBase::mtsCommandWriteBase(const std::string & name):
    mtsCommandBase(name),
    ArgumentPrototype(nullptr)
{}

mtsCommandWriteBase::~mtsCommandWriteBase() = default;

const mtsGenericObject * mtsCommandWriteBase::GetArgumentPrototype(void) const
{
    return ArgumentPrototype;
}

void mtsCommandWriteBase::SetArgumentPrototype(mtsGenericObject * argumentPrototype)
{
    // The previous pointer is overwritten without a delete, so its owner must still release it.
    ArgumentPrototype = argumentPrototype;
}
