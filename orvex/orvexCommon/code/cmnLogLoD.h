// Levels of detail of log lines and the texts that name them.
#pragma once

#include <string>

// A level is one bit of the low eight; a mask is any combination of them. Only the low eight bits
// carry meaning, the type is wider for historical call sites that pass plain integers.
typedef short cmnLogLevel;
typedef short cmnLogMask;

const cmnLogLevel CMN_LOG_LEVEL_NONE = 0x00;
const cmnLogLevel CMN_LOG_LEVEL_INIT_ERROR = 0x01;
const cmnLogLevel CMN_LOG_LEVEL_INIT_WARNING = 0x02;
const cmnLogLevel CMN_LOG_LEVEL_INIT_VERBOSE = 0x04;
const cmnLogLevel CMN_LOG_LEVEL_INIT_DEBUG = 0x08;
const cmnLogLevel CMN_LOG_LEVEL_RUN_ERROR = 0x10;
const cmnLogLevel CMN_LOG_LEVEL_RUN_WARNING = 0x20;
const cmnLogLevel CMN_LOG_LEVEL_RUN_VERBOSE = 0x40;
const cmnLogLevel CMN_LOG_LEVEL_RUN_DEBUG = 0x80;

const cmnLogMask CMN_LOG_ALLOW_NONE = 0x00;
const cmnLogMask CMN_LOG_ALLOW_ERRORS = 0x11;
const cmnLogMask CMN_LOG_ALLOW_ERRORS_AND_WARNINGS = 0x33;
const cmnLogMask CMN_LOG_ALLOW_DEFAULT = CMN_LOG_ALLOW_ERRORS_AND_WARNINGS;
const cmnLogMask CMN_LOG_ALLOW_VERBOSE = 0x77;
const cmnLogMask CMN_LOG_ALLOW_ALL = 0xFF;

// Index 0..8 of a level: one plus the position of its highest set bit among bits 0 to 7, 0 when
// none is set.
short cmnLogLevelToIndex(cmnLogLevel level);
// Level bit of an index 1..8; 0 below, run debug above.
cmnLogLevel cmnLogIndexToLevel(short index);
// Prefix of an index ("  ", "E-", "W-", "M-", "D-", "-E", "-W", "-M", "-D"); above 8 reads entry 8.
const std::string & cmnLogLevelPrefix(short index);
// Prefix of the highest level of a value; every log line begins with it.
const std::string & cmnLogLevelToString(cmnLogLevel level);
// Text of a mask, highest level first, each prefix followed by one space; "  " for no level.
std::string cmnLogMaskToString(cmnLogMask mask);
// Part of a source path after its last '/' or '\\'; points into the given text.
const char * cmnFileNameWithoutPath(const char * path);
