/*
  The controller's record: one text line per command received and per goal sent, written whole and
  flushed at once, so that a reader of the file (a test, an operator's tail) sees every line as soon
  as it is written and a process that ends abruptly loses none. Lines come from the controller's
  thread and from the threads that run its read commands: one lock keeps them whole. A record
  without a file (or whose file could not be opened) writes nothing.
*/
#pragma once

#include <prmMember.h>

#include <vctDynamicVector.h>

#include <fstream>
#include <mutex>
#include <string>

class CommandRecord
{
public:
    CommandRecord(void) = default;
    // Opens (truncates) the file; IsOpen tells whether it worked.
    explicit CommandRecord(const std::string & fileName);

    bool IsOpen(void) const {
        return File.is_open();
    }

    // "<name>"
    void Write(const std::string & name);
    // "<name> v0 v1 ...", every value with the digits that read back to the same double
    void Write(const std::string & name, const vctDynamicVector<double> & values);
    // "<name> translation x y z rotation r00 r01 r02 r10 ... r22"
    void Write(const std::string & name, const prmFrameType & frame);

private:
    void WriteLine(const std::string & line);

    std::mutex Mutex;
    std::ofstream File;
};
