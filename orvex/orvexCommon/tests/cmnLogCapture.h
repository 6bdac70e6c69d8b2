// Test helper: collects the log lines of a scope in a string and restores the logger's masks.
#pragma once

#include <cmnLogger.h>

#include <regex>
#include <sstream>
#include <string>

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
        return Stream.str();
    }

    // the lines with the file and line number of error lines taken out
    std::string TextWithoutFileAndLine(void) const {
        static const std::regex fileAndLine("File: [^ ]+ Line: [0-9]+ -  ");
        return std::regex_replace(Stream.str(), fileAndLine, "");
    }

    void Clear(void) {
        Stream.str("");
    }

    // The mask setters log their own line; this keeps them out of the captured text.
    void SetMasks(cmnLogMask overallMask, cmnLogMask functionMask) {
        cmnLogger::RemoveChannel(Stream);
        cmnLogger::SetMaskFunction(functionMask);
        cmnLogger::SetMask(overallMask);
        cmnLogger::AddChannel(Stream, ChannelMask);
    }

private:
    std::stringstream Stream;
    cmnLogMask ChannelMask;
    cmnLogMask PreviousOverall;
    cmnLogMask PreviousFunction;
};
