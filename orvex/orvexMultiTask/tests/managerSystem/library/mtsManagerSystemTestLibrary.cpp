// A library that a test loads at run time: loading it registers a component class that can then
// be created by name.
#include <mtsComponent.h>

#include <cmnClassRegisterMacros.h>

class managerSystemLoadedComponent: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit managerSystemLoadedComponent(const std::string & name):
        mtsComponent(name)
    {}
};

CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(managerSystemLoadedComponent, mtsComponent, mtsStdString)
