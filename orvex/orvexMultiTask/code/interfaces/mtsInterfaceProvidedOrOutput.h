// Root of the serving side of a connection: what every provided (or output) interface has.
#pragma once

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <string>

class mtsComponent;

// A component keeps its serving interfaces under this type, and a required interface connects to
// one given as this type. Name and component are fixed at construction; the component (may be
// null) is neither owned nor touched by the interface.
class mtsInterfaceProvidedOrOutput: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsInterfaceProvidedOrOutput(const std::string & name, mtsComponent * component);
    mtsInterfaceProvidedOrOutput(const mtsInterfaceProvidedOrOutput &) = delete;
    mtsInterfaceProvidedOrOutput & operator=(const mtsInterfaceProvidedOrOutput &) = delete;
    ~mtsInterfaceProvidedOrOutput() override;

    const std::string & GetName(void) const {
        return Name;
    }
    // "<component name>:<interface name>" (mtsInterfaceFullName)
    std::string GetFullName(void) const;
    mtsComponent * GetComponent(void) const {
        return Component;
    }

    // Clean-up hook run when the component stops; this default only logs (init debug).
    virtual void Cleanup(void);

protected:
    std::string Name;
    mtsComponent * Component;
};
