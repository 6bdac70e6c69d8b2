/*
 * Holds only the service registration of the abstract local manager interface.
 */
#include <mtsManagerLocalInterface.h>

CMN_IMPLEMENT_SERVICES(mtsManagerLocalInterface)
