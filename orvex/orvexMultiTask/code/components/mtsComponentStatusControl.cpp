/*
 * Prints a start, stop or resume request and moves it through a raw stream, with the base class
 * part always ahead of the names, delay and command.
 */
#include <mtsComponentStatusControl.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsComponentStatusControl)

void mtsComponentStatusControl::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", Process: " << ProcessName << ", component: " << ComponentName
                 << ", delay: " << Delay << ", command: ";
    // Command is a plain int32_t, not the enum, so a 3 or a -1 read from a stream can get here and
    // needs the default branch.
    switch (Command) {
    case COMPONENT_START:
        outputStream << "START";
        break;
    case COMPONENT_STOP:
        outputStream << "STOP";
        break;
    case COMPONENT_RESUME:
        outputStream << "RESUME";
        break;
    default:
        outputStream << "(INVALID)";
        break;
    }
    outputStream << '\n';
}

void mtsComponentStatusControl::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ProcessName);
    cmnSerializeRaw(outputStream, ComponentName);
    cmnSerializeRaw(outputStream, Delay);
    // The width written follows the field's type: changing Command or Delay to another type
    // changes the raw form for both ends.
    cmnSerializeRaw(outputStream, Command);
}

void mtsComponentStatusControl::DeSerializeRaw(std::istream & inputStream)
{
    // Same order as SerializeRaw, base class part first.
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ProcessName);
    cmnDeSerializeRaw(inputStream, ComponentName);
    cmnDeSerializeRaw(inputStream, Delay);
    cmnDeSerializeRaw(inputStream, Command);
}
