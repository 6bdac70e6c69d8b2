/*
 * Holds just the services registration that the class declaration calls for.
 */
#include <osaSerialPort.h>

CMN_IMPLEMENT_SERVICES(osaSerialPort);
