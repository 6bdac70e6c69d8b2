/*
 * Fixes the continuous task's arguments at 256 rows and no new thread.
 */
#include <mtsTaskMain.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTaskMain, mtsTaskContinuous)

mtsTaskMain::mtsTaskMain(const std::string & name):
    mtsTaskContinuous(name, 256, false)
{
}
