// A request for a per-user copy of a provided interface, and the answer carrying it.
#pragma once

#include <mtsGenericObject.h>
#include <mtsInterfaceProvidedPointer.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// Argument and result of a component's internal commands that hand out and take back per-user
// copies of its provided interfaces. For use inside one process only: the pointers are addresses
// of this process, neither owned nor checked. The raw form keeps their 4-byte slots (after
// UserName) but writes them as zero and reads them back as null (mtsInterfaceProvidedPointer.h),
// so a received request names no interface and must not reach those commands. The text has no
// generic header and ends its line.
class mtsEndUserInterfaceArg: public mtsGenericObject
{
    // Every init level and run errors, no run warnings.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, 0x1f);

public:
    mtsEndUserInterfaceArg(void) = default;
    // Header, UserName and both pointers: an answer starts as a copy of its request.
    mtsEndUserInterfaceArg(const mtsEndUserInterfaceArg &) = default;
    mtsEndUserInterfaceArg & operator=(const mtsEndUserInterfaceArg &) = default;
    ~mtsEndUserInterfaceArg() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    // The user (a required interface) the copy is for.
    std::string UserName;
    // The interface asked.
    mtsInterfaceProvided * OriginalInterface = nullptr;
    // The copy handed back; null when none was given.
    mtsInterfaceProvided * EndUserInterface = nullptr;
};
