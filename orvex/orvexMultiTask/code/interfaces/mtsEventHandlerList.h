// The event handlers a required interface wants attached to the events of a provided interface.
#pragma once

#include <mtsGenericObject.h>
#include <mtsInterfaceProvidedPointer.h>
#include <mtsRequiredType.h>

#include <cmnClassRegisterMacros.h>

#include <string>
#include <vector>

class mtsCommandVoid;
class mtsCommandWriteBase;

// Argument and result of a component's internal commands that add and remove observers: the
// required side fills the entries, the provided interface sets each entry's Result. For use inside
// one process only: the pointers are addresses of this process, neither owned nor checked. The raw
// form carries the header and Provided's 4-byte slot only, written as zero and read back as null
// (mtsInterfaceProvidedPointer.h); the entries are neither written nor read, and both forms log a
// run warning saying so. The text has no generic header and ends its line.
class mtsEventHandlerList: public mtsGenericObject
{
    // Every init level and run errors, no run warnings.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, 0x1f);

public:
    // One handler: the event it observes, the command to run when the event fires, whether the
    // required interface needs it, and whether the provided interface attached it.
    template <class _commandType>
    struct EventHandlerInfo {
        EventHandlerInfo(void) = default;
        EventHandlerInfo(const std::string & eventName, _commandType * handler, mtsRequiredType required):
            EventName(eventName),
            Handler(handler),
            Required(required)
        {}

        std::string EventName;
        _commandType * Handler = nullptr;
        mtsRequiredType Required = MTS_OPTIONAL;
        bool Result = false;
    };

    typedef EventHandlerInfo<mtsCommandVoid> InfoVoid;
    typedef EventHandlerInfo<mtsCommandWriteBase> InfoWrite;

    mtsEventHandlerList(void) = default;
    explicit mtsEventHandlerList(mtsInterfaceProvided * provided);
    // Header, Provided and every entry: an answer starts as a copy of its request.
    mtsEventHandlerList(const mtsEventHandlerList &) = default;
    mtsEventHandlerList & operator=(const mtsEventHandlerList &) = default;
    ~mtsEventHandlerList() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    // The entries keep what they held.
    void DeSerializeRaw(std::istream & inputStream) override;

    // The interface whose events are to be observed.
    mtsInterfaceProvided * Provided = nullptr;
    std::vector<InfoVoid> VoidEvents;
    std::vector<InfoWrite> WriteEvents;
};
