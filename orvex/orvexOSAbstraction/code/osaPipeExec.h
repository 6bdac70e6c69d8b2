/*
  Child process whose standard input and output are pipes held by this process.
*/

#pragma once

#include <string>
#include <vector>

/*!
  Starts a program, searched along PATH, as a child process whose standard
  input is fed by this object and whose standard output is read by it; the
  child shares this process's standard error.  Only the child's standard
  streams are wired to the pipes: this process's own standard input and output
  are never changed, so other threads (the log console channel among them) may
  write to them at any time.

  The object is closed (after construction or a successful Close) or open
  (after a successful Open); one child at a time belongs to it.  The mode given
  to Open holds 'r' to read the child's output and 'w' to write its input; a
  direction not asked for gives -1 on every call.  Pipe ends are close-on-exec,
  so no other child ever inherits them.

  One thread may read while another writes; Close and the destructor must not
  run while a read or write is in progress.  Failures are reported by the
  result (false, -1 or an empty string); nothing throws.  A write to a child
  that has gone away returns -1 and never raises SIGPIPE.
*/
class osaPipeExec
{
public:
    osaPipeExec(const std::string & name);

    /*! Closes the object, ending the child. */
    ~osaPipeExec();

    /*! Starts the program with the arguments; false when already open, when
      a pipe cannot be made, when the program name is empty or when the
      program cannot be started. */
    bool Open(const std::string & program, const std::vector<std::string> & arguments,
              const std::string & mode);
    bool Open(const std::string & program, const std::string & mode);

    /*! Closes this process's pipe ends (the child then sees the end of its
      input) and, when asked, kills the child and waits for it.  A child left
      running is collected whenever it ends.  False when the object is not
      open. */
    bool Close(bool endChild = true);

    /*! Kills the child and leaves the pipes open: a read in progress on another
      thread ends at the end of the child's output, without the pipe ends being
      closed under it.  Close still collects the child.  False when the object
      is not open or the signal cannot be sent. */
    bool KillChild();

    /*! Closes every pipe end still held. */
    void CloseAllPipes();

    /*! One read of at most maxLength bytes: the count, 0 at the end of the
      child's output, or -1. */
    int Read(char * buffer, int maxLength) const;

    /*! One read of at most maxLength bytes, as text up to the first zero
      byte; empty after a failure. */
    std::string Read(int maxLength) const;

    /*! Reads byte by byte until maxLength bytes are read or the byte read
      equals the terminator; stops early, returning the count so far, at the
      end of the child's output.  -1 on a failed read. */
    int ReadUntil(char * buffer, int maxLength, char terminator) const;

    /*! Reads up to and including the terminator, at most maxLength bytes.
      The text ends with the terminator (the zero-terminator form leaves the
      zero byte out).  When the maximum is reached, or the child's output
      ends, before the terminator, the bytes read so far are returned as they
      are, without a terminator, so that none is lost: the next call goes on
      where this one stopped.  In the zero-terminator form, a result of
      maxLength characters therefore means "no terminator yet".  Empty when
      nothing could be read. */
    std::string ReadString(int maxLength, char terminator) const;
    std::string ReadString(int maxLength) const;

    /*! Writes length bytes; returns the count written or -1 when nothing
      could be written. */
    int Write(const char * buffer, int length) const;

    /*! Writes the text and its terminating zero byte. */
    int Write(const char * text) const;
    int Write(const std::string & text) const;

    /*! Writes the first length bytes of the text (-1 when length is negative
      or goes past its terminating zero). */
    int Write(const std::string & text, int length) const;

    bool IsOpen() const;
    const std::string & GetName() const;

private:
    osaPipeExec(const osaPipeExec &) = delete;
    osaPipeExec & operator=(const osaPipeExec &) = delete;

    static unsigned int SizeOfInternals();
    int ChildId() const;
    void SetChildId(int processId);
    void CollectEndedChild();
    void LeaveChildRunning();

    // Process id of the child; opaque here so the header needs no system headers.
    char Internals[32];
    int ToChild[2];   // read end given to the child, write end held when writing
    int FromChild[2]; // read end held when reading, write end given to the child
    bool PipeOpen;
    bool ReadFlag;
    bool WriteFlag;
    std::string Name;
};
