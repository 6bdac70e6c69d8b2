#include <mtsManagerGlobalInterface.h>

CMN_IMPLEMENT_SERVICES(mtsManagerGlobalInterface)
