#include <mtsManagerLocal.h>

CMN_IMPLEMENT_SERVICES(mtsManagerLocal)

mtsManagerLocal::mtsManagerLocal(void)
{
    TimeServer.SetTimeOrigin();
}

mtsManagerLocal::~mtsManagerLocal()
{
}

mtsManagerLocal * mtsManagerLocal::GetInstance(void)
{
    // Never destroyed: objects of any library may still read the clock while the process ends.
    static mtsManagerLocal * const instance = new mtsManagerLocal;
    return instance;
}
