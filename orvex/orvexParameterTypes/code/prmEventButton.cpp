/*
 * Turns one button event into text, columns or a raw body, and reads the raw body back. In each
 * method mtsGenericObject handles the header first and the type follows, so the raw writer and
 * reader have to change together.
 */
#include <prmEventButton.h>

#include <cmnSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmEventButton)

void prmEventButton::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    // A negative type such as -1 becomes 4294967295 here, matches no case and ends in default, the
    // one branch that also ends the line.
    switch (static_cast<uint32_t>(TypeMember)) {
    case PRESSED:
        outputStream << " EventButton PRESSED";
        break;
    case RELEASED:
        outputStream << " EventButton RELEASED";
        break;
    case CLICKED:
        outputStream << " EventButton CLICKED";
        break;
    case DOUBLE_CLICKED:
        outputStream << " EventButton DOUBLE_CLICKED";
        break;
    default:
        outputStream << " EventButton of unknown type, probably not yet set." << std::endl;
    }
}

void prmEventButton::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                 const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    if (headerOnly) {
        outputStream << headerPrefix << "-type";
    } else {
        outputStream << static_cast<int32_t>(TypeMember);
    }
}

void prmEventButton::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    // The width has to match the int32_t read in DeSerializeRaw, or whatever follows in the stream
    // would be read shifted.
    cmnSerializeRaw(outputStream, static_cast<int32_t>(TypeMember));
}

// Any value is kept: the enumeration's underlying type holds every 32-bit value.
void prmEventButton::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    int32_t type = 0;
    cmnDeSerializeRaw(inputStream, type);
    TypeMember = static_cast<EventType>(type);
}
