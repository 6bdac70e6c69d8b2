// Test helpers of the proxy component: access to its maps, the log without file and line, and
// prototype texts written as one serializer writes a description's.
#pragma once

#include "cmnLogCapture.h"

#include <mtsComponentProxy.h>

#include <cmnSerializeRaw.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The maps, as the connection steps fill them.
class componentProxyTestProxy: public mtsComponentProxy
{
public:
    using mtsComponentProxy::mtsComponentProxy;
    using mtsComponentProxy::InterfaceProvidedNetworkProxies;
    using mtsComponentProxy::InterfaceRequiredNetworkProxies;
    using mtsComponentProxy::FunctionProxyAndEventHandlerProxyMap;
};

// Every line of the scope, error lines without their file and line; the proxy component's class
// mask opened as asked and restored.
class componentProxyTestLog
{
public:
    explicit componentProxyTestLog(cmnLogMask proxyMask = CMN_LOG_ALLOW_DEFAULT) {
        mtsComponentProxy::ClassServices()->SetLogLoD(proxyMask);
    }
    ~componentProxyTestLog() {
        mtsComponentProxy::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_DEFAULT);
    }
    std::string Text(void) const {
        return Capture.TextWithoutFileAndLine();
    }
    bool Has(const std::string & text) const {
        return Text().find(text) != std::string::npos;
    }
    // each text after the one before it
    testing::AssertionResult HasInOrder(const std::vector<std::string> & texts) const {
        const std::string text = Text();
        size_t at = 0;
        for (const std::string & expected : texts) {
            const size_t found = text.find(expected, at);
            if (found == std::string::npos) {
                return testing::AssertionFailure() << "missing, or out of order: " << expected << "\nin:\n" << text;
            }
            at = found + expected.size();
        }
        return testing::AssertionSuccess();
    }
    void Clear(void) {
        Capture.Clear();
    }

private:
    cmnLogCapture Capture;
};

// Prototype texts in the order a description lists them, from one serializer: a class record only
// in the first text of each class.
class componentProxyTestTexts
{
public:
    componentProxyTestTexts(void):
        Serializer(Stream)
    {}
    std::string Next(const cmnGenericObject & prototype) {
        Stream.str("");
        Serializer.Serialize(prototype, true);
        return Stream.str();
    }
    // A class record naming any class (registered or not) under the given id, then that id: an
    // object with an empty body.
    static std::string Record(const std::string & className, long long classId) {
        std::stringstream stream;
        cmnSerializeRaw(stream, static_cast<long long>(0));
        cmnSerializeRaw(stream, className);
        cmnSerializeRaw(stream, classId);
        cmnSerializeRaw(stream, classId);
        return stream.str();
    }

private:
    std::stringstream Stream;
    cmnSerializer Serializer;
};
