/*
 * Defines the registration services of the class, which has no other code.
 */
#include <prmTransformationBase.h>

CMN_IMPLEMENT_SERVICES(prmTransformationBase)
