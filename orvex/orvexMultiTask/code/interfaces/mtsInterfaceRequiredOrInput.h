// Root of the using side of a connection: what every required (or input) interface has.
#pragma once

#include <mtsRequiredType.h>

#include <cmnGenericObject.h>

#include <string>

class mtsComponent;
class mtsInterfaceProvidedOrOutput;

// Not registered: every concrete class derived from it registers itself (Services stays
// abstract). Name, component and required flag are fixed at construction; the component (may be
// null) is neither owned nor touched. Connecting is the concrete class's business.
class mtsInterfaceRequiredOrInput: public cmnGenericObject
{
public:
    mtsInterfaceRequiredOrInput(const std::string & name, mtsComponent * component, mtsRequiredType required);
    mtsInterfaceRequiredOrInput(const mtsInterfaceRequiredOrInput &) = delete;
    mtsInterfaceRequiredOrInput & operator=(const mtsInterfaceRequiredOrInput &) = delete;
    ~mtsInterfaceRequiredOrInput() override;

    const std::string & GetName(void) const {
        return Name;
    }
    // "<component name>:<interface name>" (mtsInterfaceFullName)
    std::string GetFullName(void) const;
    mtsComponent * GetComponent(void) const {
        return Component;
    }
    // as stored: whether the interface must be connected before its component runs
    mtsRequiredType IsRequired(void) const {
        return Required;
    }

    // the serving interface the functions are bound to, or null
    virtual mtsInterfaceProvidedOrOutput * GetConnectedInterface(void) const = 0;
    virtual bool CouldConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput) = 0;
    virtual bool ConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput) = 0;
    virtual bool Disconnect(void) = 0;

protected:
    std::string Name;
    mtsComponent * Component;
    mtsRequiredType Required;
};
