/*
 * Stores the name and component pointer an interface is built with, composes its full name from
 * the two, and supplies the clean-up that runs when a derived class has none of its own.
 */
#include <mtsInterfaceProvidedOrOutput.h>

#include <mtsInterfaceFullName.h>

CMN_IMPLEMENT_SERVICES(mtsInterfaceProvidedOrOutput)

mtsInterfaceProvidedOrOutput::mtsInterfaceProvidedOrOutput(const std::string & name, mtsComponent * component):
    Name(name),
    Component(component)
{}

mtsInterfaceProvidedOrOutput::~mtsInterfaceProvidedOrOutput() = default;

std::string mtsInterfaceProvidedOrOutput::GetFullName(void) const
{
    return mtsInterfaceFullName(Component, Name);
}

// An override replaces this log line unless it calls the base method itself.
void mtsInterfaceProvidedOrOutput::Cleanup(void)
{
    CMN_LOG_CLASS_INIT_DEBUG << "Cleanup: default implementation from mtsInterfaceProvidedOrOutput called for \""
                             << GetFullName() << "\"" << std::endl;
}
