// Test helper: collects the log lines of a scope in a string and restores the logger's masks.
#pragma once

#include <cmnLogger.h>

#include <mutex>
#include <ostream>
#include <regex>
#include <streambuf>
#include <string>

// The captured text: every write and every read takes one lock, so that threads may log while a
// test reads. No put area: each character reaches overflow or xsputn.
class cmnLogCaptureBuffer: public std::streambuf
{
public:
    std::string Text(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Data;
    }
    void Clear(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        Data.clear();
    }

protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            std::lock_guard<std::mutex> lock(Mutex);
            Data += traits_type::to_char_type(character);
        }
        return traits_type::not_eof(character);
    }
    std::streamsize xsputn(const char * text, std::streamsize count) override {
        std::lock_guard<std::mutex> lock(Mutex);
        Data.append(text, static_cast<size_t>(count));
        return count;
    }

private:
    mutable std::mutex Mutex;
    std::string Data;
};

class cmnLogCapture
{
public:
    explicit cmnLogCapture(cmnLogMask channelMask = CMN_LOG_ALLOW_ALL,
                           cmnLogMask overallMask = CMN_LOG_ALLOW_ALL,
                           cmnLogMask functionMask = CMN_LOG_ALLOW_ALL):
        ChannelMask(channelMask),
        PreviousOverall(cmnLogger::GetMask()),
        PreviousFunction(cmnLogger::GetMaskFunction()),
        Stream(&Buffer)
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

    // the lines with the file and line number of error lines taken out
    std::string TextWithoutFileAndLine(void) const {
        static const std::regex fileAndLine("File: [^ ]+ Line: [0-9]+ -  ");
        return std::regex_replace(Buffer.Text(), fileAndLine, "");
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
    cmnLogMask ChannelMask;
    cmnLogMask PreviousOverall;
    cmnLogMask PreviousFunction;
    cmnLogCaptureBuffer Buffer;
    std::ostream Stream;
};

// Whether a captured text holds the given part.
inline bool cmnTestContains(const std::string & text, const std::string & part)
{
    return text.find(part) != std::string::npos;
}
