/*
 * Defines the registration services and adds nothing to the base class.
 */
#include <prmTransformationFixed.h>

CMN_IMPLEMENT_SERVICES(prmTransformationFixed)
