/*
 * Gives a component state its two outward forms, text and raw bytes, where the stream operator
 * prints through ToStream and so through GetStateName, and the raw calls hand the whole object to
 * the encoding specialised for it in the header.
 */
#include <mtsComponentState.h>

#include <ostream>

MTS_GENERIC_OBJECT_PROXY_IMPLEMENT(mtsComponentStateProxy, mtsComponentState)

const std::string & mtsComponentState::GetStateName(void) const
{
    // Never destroyed: task threads still running while the process exits log state names.
    static const std::string * const names = new const std::string[7] {
        "constructed", "initializing", "ready", "active", "finishing", "finished", "unknown"
    };
    const int32_t unknown = FINISHED + 1;
    // Read once into a local, since another thread may change the state between the range test and
    // the lookup. A stored 9 is above FINISHED (5), so entry 6, "unknown", is returned.
    const int32_t index = GetState();
    return names[(index < CONSTRUCTED || index > FINISHED) ? unknown : index];
}

void mtsComponentState::ToStream(std::ostream & outputStream) const
{
    outputStream << GetStateName();
}

void mtsComponentState::SerializeRaw(std::ostream & outputStream) const
{
    cmnSerializeRaw(outputStream, *this);
}

void mtsComponentState::DeSerializeRaw(std::istream & inputStream)
{
    cmnDeSerializeRaw(inputStream, *this);
}

std::ostream & operator<<(std::ostream & outputStream, const mtsComponentState & state)
{
    state.ToStream(outputStream);
    return outputStream;
}
