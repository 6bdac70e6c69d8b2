#include <osaPipeExec.h>

#include <cmnAssert.h>
#include <cmnLogger.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char ** environ;

namespace {

    const int Closed = -1;

    void CloseEnd(int & descriptor)
    {
        if (descriptor != Closed) {
            close(descriptor);
            descriptor = Closed;
        }
    }

    // The child's ends are duplicated onto descriptors 0 and 1; an end that itself
    // sits on 0, 1 or 2 (when this process runs with a standard stream closed)
    // would be overwritten or stay close-on-exec, so it is moved above them.
    bool MoveAboveStandardDescriptors(int & descriptor)
    {
        if (descriptor > STDERR_FILENO) {
            return true;
        }
        const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved == -1) {
            return false;
        }
        close(descriptor);
        descriptor = moved;
        return true;
    }

    bool MakePipe(int ends[2])
    {
        if (pipe2(ends, O_CLOEXEC) == -1) {
            ends[0] = ends[1] = Closed;
            return false;
        }
        if (!MoveAboveStandardDescriptors(ends[0]) || !MoveAboveStandardDescriptors(ends[1])) {
            CloseEnd(ends[0]);
            CloseEnd(ends[1]);
            return false;
        }
        return true;
    }

    // write() to a pipe whose reader has gone raises SIGPIPE in the writing
    // thread; it is blocked for the call and a SIGPIPE caused by it is consumed,
    // so the call just fails with EPIPE and the process's own handling is untouched.
    ssize_t WriteWithoutSigpipe(int descriptor, const char * buffer, size_t length)
    {
        sigset_t pipeSignal, previousMask, pending;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigpending(&pending);
        const bool alreadyPending = (sigismember(&pending, SIGPIPE) == 1);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);

        size_t written = 0;
        int error = 0;
        while (written < length) {
            const ssize_t result = write(descriptor, buffer + written, length - written);
            if (result == -1) {
                if (errno == EINTR) {
                    continue;
                }
                error = errno;
                break;
            }
            written += static_cast<size_t>(result);
        }
        if ((error == EPIPE) && !alreadyPending) {
            const timespec noWait = {0, 0};
            while ((sigtimedwait(&pipeSignal, nullptr, &noWait) == -1) && (errno == EINTR)) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        if ((written == 0) && (error != 0)) {
            errno = error;
            return -1;
        }
        return static_cast<ssize_t>(written);
    }
}


unsigned int osaPipeExec::SizeOfInternals()
{
    return sizeof(pid_t);
}


int osaPipeExec::ChildId() const
{
    pid_t processId;
    std::memcpy(&processId, Internals, sizeof(processId));
    return processId;
}


void osaPipeExec::SetChildId(int processId)
{
    const pid_t value = processId;
    std::memcpy(Internals, &value, sizeof(value));
}


osaPipeExec::osaPipeExec(const std::string & name):
    PipeOpen(false),
    ReadFlag(false),
    WriteFlag(false),
    Name(name)
{
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    std::memset(Internals, 0, sizeof(Internals));
    ToChild[0] = ToChild[1] = Closed;
    FromChild[0] = FromChild[1] = Closed;
}


osaPipeExec::~osaPipeExec()
{
    Close(true);
    CollectEndedChild();
}


void osaPipeExec::CollectEndedChild()
{
    // A child left running by Close without ending it is still ours to collect.
    const pid_t processId = ChildId();
    if ((processId > 0) && (waitpid(processId, nullptr, WNOHANG) != 0)) {
        SetChildId(0);
    }
}


void osaPipeExec::LeaveChildRunning()
{
    // A small detached thread collects the child whenever it ends, so that it never lingers as
    // a zombie, and the object is free for its next child at once. Should that thread not
    // start, the next Open or the destructor collects the child if it has ended by then.
    const pid_t processId = ChildId();
    if (processId <= 0) {
        return;
    }
    try {
        std::thread([processId] {
            while ((waitpid(processId, nullptr, 0) == -1) && (errno == EINTR)) {
            }
        }).detach();
        SetChildId(0);
    } catch (const std::system_error &) {
    }
}


bool osaPipeExec::Open(const std::string & program, const std::string & mode)
{
    return Open(program, std::vector<std::string>(), mode);
}


bool osaPipeExec::Open(const std::string & program, const std::vector<std::string> & arguments,
                       const std::string & mode)
{
    if (PipeOpen) {
        return false;
    }
    CollectEndedChild();

    if (!MakePipe(ToChild)) {
        CMN_LOG_INIT_ERROR << "Class osaPipeExec: Open: can't create pipe \"" << Name << "\"" << std::endl;
        return false;
    }
    if (!MakePipe(FromChild)) {
        CMN_LOG_INIT_ERROR << "Class osaPipeExec: Open: can't create pipe \"" << Name << "\"" << std::endl;
        CloseAllPipes();
        return false;
    }

    ReadFlag = false;
    WriteFlag = false;
    for (const char c : mode) {
        if (c == 'r') {
            ReadFlag = true;
        } else if (c == 'w') {
            WriteFlag = true;
        }
    }
    // An end the parent does not use is closed now: without a writer the child
    // finds its input already at its end.
    if (!WriteFlag) {
        CloseEnd(ToChild[1]);
    }
    if (!ReadFlag) {
        CloseEnd(FromChild[0]);
    }

    if (program.empty()) {
        CMN_LOG_INIT_ERROR << "Class osaPipeExec: Open: exec failed for pipe \"" << Name
                           << "\" because the program name is empty" << std::endl;
        CloseAllPipes();
        return false;
    }

    // The child receives the program name and each argument unchanged, one entry each.
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argumentVector;
    argumentVector.reserve(texts.size() + 1);
    for (std::string & text : texts) {
        argumentVector.push_back(&text[0]);
    }
    argumentVector.push_back(nullptr);

    // Only the child's standard input and output are wired to the pipes.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, ToChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, FromChild[1], STDOUT_FILENO);
    // The child starts with no blocked signal and the default SIGPIPE, whatever this thread uses.
    sigset_t noSignals, pipeSignal;
    sigemptyset(&noSignals);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t processId = 0;
    const int spawnResult = posix_spawnp(&processId, program.c_str(), &actions, &attributes,
                                         argumentVector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnResult != 0) {
        CMN_LOG_INIT_ERROR << "Class osaPipeExec: Open: exec failed for pipe \"" << Name << "\"" << std::endl;
        CloseAllPipes();
        return false;
    }
    SetChildId(processId);

    // The child holds its own copies now.
    CloseEnd(ToChild[0]);
    CloseEnd(FromChild[1]);
    PipeOpen = true;
    return true;
}


void osaPipeExec::CloseAllPipes()
{
    CMN_LOG_INIT_ERROR << "Class osaPipeExec: CloseAllPipes: called for pipe \"" << Name << "\"" << std::endl;
    CloseEnd(ToChild[0]);
    CloseEnd(ToChild[1]);
    CloseEnd(FromChild[0]);
    CloseEnd(FromChild[1]);
}


bool osaPipeExec::Close(bool endChild)
{
    if (!PipeOpen) {
        return false;
    }
    // Each step clears its flag first, so that a Close tried again after a failure goes on from there.
    if (WriteFlag) {
        WriteFlag = false;
        const int descriptor = ToChild[1];
        ToChild[1] = Closed; // released by close even when it reports an error
        if (close(descriptor) == -1) {
            return false;
        }
    }
    if (ReadFlag) {
        ReadFlag = false;
        const int descriptor = FromChild[0];
        FromChild[0] = Closed;
        if (close(descriptor) == -1) {
            return false;
        }
    }
    if (endChild) {
        const pid_t processId = ChildId();
        if (processId <= 0) {
            return false;
        }
        kill(processId, SIGKILL);
        pid_t waited;
        do {
            waited = waitpid(processId, nullptr, 0);
        } while ((waited == -1) && (errno == EINTR));
        // ECHILD: the child was already collected elsewhere, there is nothing left to release.
        if ((waited == -1) && (errno != ECHILD)) {
            return false;
        }
        SetChildId(0);
    } else {
        LeaveChildRunning();
    }
    PipeOpen = false;
    return true;
}


bool osaPipeExec::KillChild()
{
    if (!PipeOpen) {
        return false;
    }
    const pid_t processId = ChildId();
    return (processId > 0) && (kill(processId, SIGKILL) == 0);
}


int osaPipeExec::Read(char * buffer, int maxLength) const
{
    if (!PipeOpen || !ReadFlag || (buffer == nullptr) || (maxLength < 0)) {
        return -1;
    }
    ssize_t result;
    do {
        result = read(FromChild[0], buffer, static_cast<size_t>(maxLength));
    } while ((result == -1) && (errno == EINTR));
    return static_cast<int>(result);
}


std::string osaPipeExec::Read(int maxLength) const
{
    if (maxLength < 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1);
    const int count = Read(buffer.data(), maxLength);
    if (count == -1) {
        return std::string();
    }
    buffer[count] = '\0';
    return std::string(buffer.data());
}


int osaPipeExec::ReadUntil(char * buffer, int maxLength, char terminator) const
{
    int count = 0;
    while (count < maxLength) {
        const int result = Read(buffer + count, 1);
        if (result == -1) {
            return -1;
        }
        if (result == 0) {
            break; // the child's output has ended: no further byte will come
        }
        ++count;
        if (buffer[count - 1] == terminator) {
            break;
        }
    }
    return count;
}


std::string osaPipeExec::ReadString(int maxLength, char terminator) const
{
    if (maxLength <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1);
    const int count = ReadUntil(buffer.data(), maxLength, terminator);
    if (count <= 0) {
        return std::string();
    }
    if (buffer[count - 1] == terminator) {
        buffer[count] = '\0';
        return std::string(buffer.data());
    }
    // No terminator within reach: hand back every byte taken from the pipe.
    return std::string(buffer.data(), static_cast<size_t>(count));
}


std::string osaPipeExec::ReadString(int maxLength) const
{
    return ReadString(maxLength, '\0');
}


int osaPipeExec::Write(const char * buffer, int length) const
{
    if (!PipeOpen || !WriteFlag || (buffer == nullptr) || (length < 0)) {
        return -1;
    }
    return static_cast<int>(WriteWithoutSigpipe(ToChild[1], buffer, static_cast<size_t>(length)));
}


int osaPipeExec::Write(const char * text) const
{
    if (text == nullptr) {
        return -1;
    }
    return Write(text, static_cast<int>(std::strlen(text) + 1));
}


int osaPipeExec::Write(const std::string & text) const
{
    return Write(text.c_str(), static_cast<int>(text.size() + 1));
}


int osaPipeExec::Write(const std::string & text, int length) const
{
    if ((length < 0) || (static_cast<size_t>(length) > text.size() + 1)) {
        return -1;
    }
    return Write(text.c_str(), length);
}


bool osaPipeExec::IsOpen() const
{
    return PipeOpen;
}


const std::string & osaPipeExec::GetName() const
{
    return Name;
}
