/*
  Serial port.
*/

#pragma once

#include <cmnGenericObject.h>
#include <cmnClassRegisterMacros.h>

/*!
  Registered by name only: every process of the system knows the same class names, but nothing
  here opens a serial line, so the class has no data and no object of it is created by name
  (creation kind 0).
*/
class osaSerialPort: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
