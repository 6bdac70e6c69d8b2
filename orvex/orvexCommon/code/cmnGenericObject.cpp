/*
 * Supplies the fallback behaviour of the virtual operations: text output names the class, text
 * input and scalar access offer nothing, and the raw byte forms only log an error. ToString and
 * ReconstructFrom go through virtual calls, so they follow what a derived class overrides.
 */
#include <cmnGenericObject.h>
#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <cmnThrow.h>

#include <sstream>

void cmnGenericObject::ToStream(std::ostream & outputStream) const
{
    outputStream << "Default output for class: " << Services()->GetName();
}

void cmnGenericObject::ToStreamRaw(std::ostream & outputStream, const char,
                                   bool, const std::string &) const
{
    // headerOnly is ignored here, so the header line and the data line both hold the class name.
    outputStream << Services()->GetName();
}

bool cmnGenericObject::FromStreamRaw(std::istream &, const char)
{
    return false;
}

void cmnGenericObject::SerializeRaw(std::ostream &) const
{
    CMN_LOG_CLASS_RUN_ERROR << "No serialization implemented for: " << Services()->GetName() << std::endl;
}

void cmnGenericObject::DeSerializeRaw(std::istream &)
{
    CMN_LOG_CLASS_RUN_ERROR << "No de-serialization implemented for: " << Services()->GetName() << std::endl;
}

cmnLODMultiplexerStreambuf<char> * cmnGenericObject::GetLogMultiplexer(void) const
{
    return cmnLogger::GetMultiplexer();
}

size_t cmnGenericObject::ScalarNumber(void) const
{
    // Agrees with Scalar and ScalarDescription below, which throw for every index.
    return 0;
}

bool cmnGenericObject::ScalarNumberIsFixed(void) const
{
    return false;
}

double cmnGenericObject::Scalar(const size_t) const
{
    cmnThrow(std::out_of_range("cmnGenericObject::Scalar base method called, no scalar"));
}

std::string cmnGenericObject::ScalarDescription(const size_t, const std::string &) const
{
    cmnThrow(std::out_of_range("cmnGenericObject::ScalarDescription base method called, no scalar"));
}

std::string cmnGenericObject::ToString(void) const
{
    std::stringstream outputStream;
    ToStream(outputStream);
    return outputStream.str();
}

bool cmnGenericObject::ReconstructFrom(const cmnGenericObject & other)
{
    // The object passes itself as the target, and its own class services decide whether other can
    // be copied into it.
    return Services()->Create(this, other);
}
