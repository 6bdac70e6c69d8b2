// Life-cycle state of a component.
#pragma once

#include <mtsGenericObjectProxy.h>

#include <cmnSerializeRaw.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

// One 32-bit value, copied by value; no base class and no class services (it travels wrapped in
// "mtsComponentStateProxy"). The values follow the life cycle in order, so "ready or later" is
// state >= READY. Any other number (read from a damaged stream, say) is kept and named "unknown".
// Raw form: the number as 4 bytes in the machine's byte order, no size in front.
// A task's state is written by one thread under the task's lock and read by others without it:
// the value is atomic, stored with release and read with acquire order.
class mtsComponentState
{
public:
    enum Enum: int32_t {
        CONSTRUCTED = 0,
        INITIALIZING = 1,
        READY = 2,
        ACTIVE = 3,
        FINISHING = 4,
        FINISHED = 5
    };

    mtsComponentState(void) = default;
    mtsComponentState(const Enum value):
        State(value)
    {}
    mtsComponentState(const mtsComponentState & other):
        State(other.GetState())
    {}
    mtsComponentState & operator=(const mtsComponentState & other) {
        State.store(other.GetState(), std::memory_order_release);
        return *this;
    }

    // "constructed" ... "finished", or "unknown"; the names live until the end of the process.
    const std::string & GetStateName(void) const;
    void ToStream(std::ostream & outputStream) const;

    Enum GetState(void) const {
        return State.load(std::memory_order_acquire);
    }

    bool operator==(const mtsComponentState & other) const {
        return GetState() == other.GetState();
    }
    bool operator!=(const mtsComponentState & other) const {
        return GetState() != other.GetState();
    }
    bool operator<(const mtsComponentState & other) const {
        return GetState() < other.GetState();
    }
    bool operator<=(const mtsComponentState & other) const {
        return GetState() <= other.GetState();
    }
    bool operator>(const mtsComponentState & other) const {
        return GetState() > other.GetState();
    }
    bool operator>=(const mtsComponentState & other) const {
        return GetState() >= other.GetState();
    }

    void SerializeRaw(std::ostream & outputStream) const;
    void DeSerializeRaw(std::istream & inputStream);

private:
    std::atomic<Enum> State{CONSTRUCTED};
};

std::ostream & operator<<(std::ostream & outputStream, const mtsComponentState & state);

// The state's raw element encoding: the 4-byte block form of the raw encoders, with their error
// texts. A short read leaves the state as it was.
template <>
struct cmnSerializeRawWire<mtsComponentState>
{
    enum { IS_BLOCK = true };
    typedef int32_t WireType;
    static bool Fits(const mtsComponentState &) {
        return true;
    }
    static WireType ToWire(const mtsComponentState & value) {
        return value.GetState();
    }
    static mtsComponentState FromWire(const WireType & image) {
        return mtsComponentState(static_cast<mtsComponentState::Enum>(image));
    }
};

// The registered value proxy of the state, "mtsComponentStateProxy", implemented in
// mtsComponentState.cpp. Direction: the component state registers itself with the value proxies
// below it; the value layer includes nothing of the components.
MTS_GENERIC_OBJECT_PROXY_EXTERN(mtsComponentStateProxy, mtsComponentState)
