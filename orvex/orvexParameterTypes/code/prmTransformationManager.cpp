/*
 * Defines the registration services; the class holds no frames itself.
 */
#include <prmTransformationManager.h>

CMN_IMPLEMENT_SERVICES(prmTransformationManager)
