// Log lines of failures on hot paths, kept out of the way of the calls that succeed.
#pragma once

// Runs the statement, which writes a log line, in a function of its own marked as rarely run: the
// compiler then sets up no stream on the caller's usual path and keeps its frame small. The line
// keeps the file and line it is written at.
//
//   if (!queue.Put(value)) {
//       cmnLogRarely([&] { CMN_LOG_RUN_ERROR << "queue full for \"" << name << "\"" << std::endl; });
//       return false;
//   }
template <class _statement>
[[gnu::cold, gnu::noinline]] void cmnLogRarely(_statement statement)
{
    statement();
}
