/*
 * Stores what a using-side interface is constructed with and builds its full name from component
 * and name anew on each call, caching nothing.
 */
#include <mtsInterfaceRequiredOrInput.h>

#include <mtsInterfaceFullName.h>

mtsInterfaceRequiredOrInput::mtsInterfaceRequiredOrInput(const std::string & name, mtsComponent * component,
                                                         mtsRequiredType required):
    Name(name),
    Component(component),
    Required(required)
{}

mtsInterfaceRequiredOrInput::~mtsInterfaceRequiredOrInput() = default;

std::string mtsInterfaceRequiredOrInput::GetFullName(void) const
{
    return mtsInterfaceFullName(Component, Name);
}
