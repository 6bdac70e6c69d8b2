/*
 * Gives a connection record its deadline at construction and later compares that deadline with the
 * same process-wide clock. Changing the clock in between therefore changes when existing records
 * expire. The raw form is written and read field by field in one fixed order.
 */
#include <mtsConnection.h>

#include <osaGetTime.h>

#include <cmnSerializeRaw.h>

#include <atomic>
#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsConnection)

const double mtsConnection::TimeoutLength = 15.0 * 1.0;

namespace {
    // Atomic because a clock may be set while other threads read the time.
    std::atomic<mtsConnection::ClockType> Clock(&osaGetTime);
}

void mtsConnection::SetClock(ClockType clock)
{
    Clock.store(clock ? clock : &osaGetTime);
}

double mtsConnection::GetTime(void)
{
    return Clock.load()();
}

mtsConnection::mtsConnection(const mtsDescriptionConnection & description, const std::string & requestProcessName):
    Description(description),
    RequestProcessName(requestProcessName),
    Connected(false),
    TimeoutTime(GetTime() + TimeoutLength)
{}

bool mtsConnection::CheckTimeout(void) const
{
    // Reaching the deadline counts: built at 100.0, the record expires at 115.0, so 114.9 gives
    // false and 115.0 true.
    return TimeoutTime - GetTime() <= 0.0;
}

void mtsConnection::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", ";
    Description.ToStream(outputStream);
    outputStream << ", Connected: " << (Connected ? "YES" : "NO") << ", Endpoint: " << Endpoint
                 << ", TimeoutTime: " << TimeoutTime;
}

void mtsConnection::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    Description.SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, Connected);
    cmnSerializeRaw(outputStream, Endpoint);
    cmnSerializeRaw(outputStream, TimeoutTime);
}

void mtsConnection::DeSerializeRaw(std::istream & inputStream)
{
    // The order must match SerializeRaw, since no field is tagged.
    mtsGenericObject::DeSerializeRaw(inputStream);
    Description.DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, Connected);
    cmnDeSerializeRaw(inputStream, Endpoint);
    cmnDeSerializeRaw(inputStream, TimeoutTime);
}
