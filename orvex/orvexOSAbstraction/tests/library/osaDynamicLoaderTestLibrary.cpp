// A library opened at run time by the loading tests: it registers a class while it loads.
#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

class osaDynamicLoaderTestClass: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};

CMN_IMPLEMENT_SERVICES(osaDynamicLoaderTestClass)

extern "C" int osaDynamicLoaderTestLibraryAnswer(void)
{
    return 42;
}
