/*
  The process's debugger output: each text is handed over whole, in one write, with nothing
  added, so that texts written by several threads never interleave. It goes to standard error,
  or, when the environment variable ORVEX_DEBUG_OUTPUT names a file, is appended to that file.
  A text that cannot be written is dropped: the debugger output reports nothing.
*/
#pragma once

#include <string>

void osaOutputDebugString(const char * text);
void osaOutputDebugString(const std::string & text);
