/*
  The controller's record: one text line per command received and per goal sent, written whole
  with one write each, so that a reader of the file (a test, an operator's tail) sees every line as
  soon as it is written and a process that ends abruptly loses none. Lines come from the
  controller's thread and from the threads that run its read commands: one lock keeps them whole
  and guards the state of the writes. A record without a file (or whose file could not be opened)
  writes nothing.

  A line that cannot be written (a full file system, a file system gone) is lost, and what part of
  it was written is cut off again, so that the file holds whole lines only. The loss is said once,
  when it begins, as an error naming the file and why; should writing work again, one more line
  says so and how many lines were lost.
*/
#pragma once

#include <prmMember.h>

#include <vctDynamicVector.h>

#include <mutex>
#include <string>
#include <sys/types.h>

class CommandRecord
{
public:
    CommandRecord(void) = default;
    // Opens (truncates) the file; IsOpen tells whether it worked.
    explicit CommandRecord(const std::string & fileName);
    ~CommandRecord();
    CommandRecord(const CommandRecord &) = delete;
    CommandRecord & operator=(const CommandRecord &) = delete;

    bool IsOpen(void) const {
        return File >= 0;
    }

    // "<name>"
    void Write(const std::string & name);
    // "<name> v0 v1 ...", every value with the digits that read back to the same double
    void Write(const std::string & name, const vctDynamicVector<double> & values);
    // "<name> translation x y z rotation r00 r01 r02 r10 ... r22"
    void Write(const std::string & name, const prmFrameType & frame);

private:
    void WriteLine(const std::string & line);

    // set at construction, then read only
    std::string FileName;
    int File = -1;

    // under Mutex: the length of the whole lines written, and the lines lost since writing failed
    std::mutex Mutex;
    off_t Written = 0;
    unsigned long long Lost = 0;
};
