// Test helper: collects the log lines of a scope in a string and restores the logger's masks.
#pragma once

#include <cmnLogger.h>

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

// The capture's channel: threads of the code under test may write it while the test reads it. It
// keeps no put area of its own, so that every write reaches the lock.
class cmnLogCaptureBuffer: public std::streambuf
{
public:
    std::string Text(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Written;
    }
    void Clear(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        Written.clear();
    }

protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            std::lock_guard<std::mutex> lock(Mutex);
            Written.push_back(traits_type::to_char_type(character));
        }
        return traits_type::not_eof(character);
    }
    std::streamsize xsputn(const char * characters, std::streamsize count) override {
        std::lock_guard<std::mutex> lock(Mutex);
        Written.append(characters, static_cast<size_t>(count));
        return count;
    }

private:
    mutable std::mutex Mutex;
    std::string Written;
};

class cmnLogCapture
{
public:
    explicit cmnLogCapture(cmnLogMask channelMask = CMN_LOG_ALLOW_ALL,
                           cmnLogMask overallMask = CMN_LOG_ALLOW_ALL,
                           cmnLogMask functionMask = CMN_LOG_ALLOW_ALL):
        ChannelMask(channelMask),
        PreviousOverall(cmnLogger::GetMask()),
        PreviousFunction(cmnLogger::GetMaskFunction())
    {
        SetMasks(overallMask, functionMask);
        cmnLogger::AddChannel(Stream, ChannelMask);
    }

    ~cmnLogCapture() {
        SetMasks(PreviousOverall, PreviousFunction);
        cmnLogger::RemoveChannel(Stream);
    }

    std::string Text(void) const {
        return Buffer.Text();
    }

    void Clear(void) {
        Buffer.Clear();
    }

    // The mask setters log their own line; this keeps them out of the captured text.
    void SetMasks(cmnLogMask overallMask, cmnLogMask functionMask) {
        cmnLogger::RemoveChannel(Stream);
        cmnLogger::SetMaskFunction(functionMask);
        cmnLogger::SetMask(overallMask);
        cmnLogger::AddChannel(Stream, ChannelMask);
    }

private:
    cmnLogCaptureBuffer Buffer;
    std::ostream Stream{&Buffer};
    cmnLogMask ChannelMask;
    cmnLogMask PreviousOverall;
    cmnLogMask PreviousFunction;
};
