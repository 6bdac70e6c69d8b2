/*
 * Defines the registration services; the rest comes from the base class.
 */
#include <prmTransformationDynamic.h>

CMN_IMPLEMENT_SERVICES(prmTransformationDynamic)
