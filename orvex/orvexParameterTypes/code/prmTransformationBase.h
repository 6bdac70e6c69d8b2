// A frame of reference known by name; the base of the frames a robot payload may point to.
#pragma once

#include <cmnGenericObject.h>

#include <cmnClassRegisterMacros.h>

// Registered by name only: the payloads point to frames of reference as opaque addresses, never
// follow them and never send them, so no object of this class is created by name (creation
// kind 0) and it has no data of its own.
class prmTransformationBase: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
