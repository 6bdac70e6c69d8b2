/*
 * Keeps bad settings out of the Ice communicators, bounds and trims the heap of a process whose
 * links come and go, words failures for the log, and lets one thread wait for another to end. A
 * properties file passes two stages: CheckPropertyFile reads its text line by line and hands each
 * value to CheckValue, while CheckBounds judges the values after Ice has loaded them. Heap release
 * also has two halves: LinkEnded only sets due times, and ReleaseWhenDue acts on them when it is
 * called later. ThreadExit and its Scope share one reference-counted state, so neither depends on
 * the other's lifetime.
 */
#include <mtsProxyBaseSupport.h>

#include <cmnLogger.h>
#include <cmnPath.h>

#include <Ice/Initialize.h>
#include <Ice/LocalException.h>
#include <IceUtil/Exception.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <system_error>

#include <malloc.h>
#include <sys/stat.h>

const char * const mtsProxyBaseSupport::PropertyFolder = "orvexMultiTask/Ice";
const char * const mtsProxyBaseSupport::PortKey = "GCM.Port";
const char * const mtsProxyBaseSupport::HostKey = "GCM.Host";
// Loopback: with no host configured, a server is reachable from its own machine only.
const char * const mtsProxyBaseSupport::DefaultHost = "127.0.0.1";

const int mtsProxyBaseSupport::AllocatorArenas = 4;

// Runs once per process, however many threads call it. A setting already made through the
// environment wins: mallopt would override it, so each of the two bounds is skipped when its
// variable or its tunable is present.
void mtsProxyBaseSupport::BoundAllocatorArenas(void)
{
    static std::once_flag bounded;
    std::call_once(bounded, [] {
        const char * tunables = std::getenv("GLIBC_TUNABLES");
        // an allocator other than the C library's (a sanitizer's) takes no such bound: nothing to do
        if (!std::getenv("MALLOC_ARENA_MAX") && !(tunables && std::strstr(tunables, "glibc.malloc.arena_max"))
            && (mallopt(M_ARENA_MAX, AllocatorArenas) != 1)) {
            CMN_LOG_INIT_VERBOSE << "BoundAllocatorArenas: the allocator takes no bound of its arenas" << std::endl;
        }
        // A link may hold a few blocks of some hundred kilobytes for its life (a deep send queue,
        // Ice's buffers of large messages). The C library raises its threshold of mapped blocks to
        // the largest block freed, so that once the first such link has ended the blocks of later
        // ones come from the arenas, which keep them when they are freed: a fixed threshold gives
        // them back to the system with their link.
        if (!std::getenv("MALLOC_MMAP_THRESHOLD_") && !(tunables && std::strstr(tunables, "glibc.malloc.mmap_threshold"))) {
            mallopt(M_MMAP_THRESHOLD, MappedBlockThreshold);
        }
    });
}

namespace {
// When the releases of free pages are due, in nanoseconds of the steady clock (0: none is): the
// first once the links have been quiet, the second once the pool threads that the burst grew have
// ended as well, which frees what they held.
std::atomic<int64_t> ReleaseDue[2] = {{0}, {0}};

// The steady clock does not jump when the system time is set, so a due time can be neither skipped
// nor put off by that.
int64_t SteadyNanoseconds(void)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The out-of-class definitions that constexpr static members need before C++17 when their address
// is taken.
constexpr double mtsProxyBaseSupport::ReleaseQuiet;
constexpr double mtsProxyBaseSupport::ReleaseAfterPools;

// Every end overwrites both due times, so a run of ending links keeps pushing the release back
// until no link has ended for the whole quiet time. It frees nothing itself and costs two atomic
// stores.
void mtsProxyBaseSupport::LinkEnded(void)
{
    const int64_t now = SteadyNanoseconds();
    ReleaseDue[0].store(now + static_cast<int64_t>(ReleaseQuiet * 1e9), std::memory_order_relaxed);
    ReleaseDue[1].store(now + static_cast<int64_t>(ReleaseAfterPools * 1e9), std::memory_order_relaxed);
}

// Starts no timer: a release happens only if something calls this again after the due time. With
// nothing due it costs two atomic loads, so it can be called often.
void mtsProxyBaseSupport::ReleaseWhenDue(void)
{
    for (std::atomic<int64_t> & release : ReleaseDue) {
        int64_t due = release.load(std::memory_order_relaxed);
        if ((due == 0) || (SteadyNanoseconds() < due)) {
            // The second release is judged on its own, so a first one that is not due does not end
            // the loop.
            continue;
        }
        // one caller releases; an end that came meanwhile makes it due again
        if (release.compare_exchange_strong(due, 0, std::memory_order_relaxed)) {
            // Gives the free pages of the heap back to the system. This can take a while on a
            // large heap, which is why a due time is used up by one caller only.
            malloc_trim(0);
        }
    }
}

// The search path is built anew on each call. An empty result means not found: CheckPropertyFile
// makes an error of it, CheckLaterPropertyFiles passes over the file.
std::string mtsProxyBaseSupport::FindPropertyFile(const std::string & fileName)
{
    cmnPath path;
    path.AddRelativeToOrvexShare(PropertyFolder, true);
    path.AddFromEnvironment("PATH", false);
    return path.Find(fileName, cmnPath::AccessReadable);
}

// Accepts digits only, so a sign, a blank or a trailing letter is refused. The port is written
// only on success; after false the caller's variable is as it was.
bool mtsProxyBaseSupport::ParsePort(const std::string & text, unsigned short & port)
{
    // Five digits keep the value at 99999 or less, so the sum below cannot overflow. "70000" gets
    // through here and fails the range check at the end.
    if (text.empty() || (text.size() > 5)) {
        return false;
    }
    unsigned int value = 0;
    for (const char character : text) {
        if ((character < '0') || (character > '9')) {
            return false;
        }
        value = value * 10 + static_cast<unsigned int>(character - '0');
    }
    if ((value == 0) || (value > 65535)) {
        return false;
    }
    port = static_cast<unsigned short>(value);
    return true;
}

// In milliseconds, so one minute. CheckBounds sets it when the key is absent, since Ice by itself
// lets an invocation wait without limit.
const int mtsProxyBaseSupport::DefaultInvocationTimeout = 60000;

namespace {

// The value of a "<key>=<value>" line as Ice reads it: up to a '#' that no backslash escapes, the
// escapes of '#', '=' and '\\' undone, without the blanks around it.
std::string PropertyValue(const std::string & text)
{
    std::string value;
    for (size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == '#') {
            break;
        }
        // Only these three escapes are undone; a backslash before another character stays as it
        // is. The text "a\#b # note" gives "a#b": the escaped '#' is taken together with its
        // backslash, so the test above never sees it as the start of a comment.
        if ((character == '\\') && (index + 1 < text.size())
            && ((text[index + 1] == '#') || (text[index + 1] == '=') || (text[index + 1] == '\\'))) {
            value.push_back(text[++index]);
            continue;
        }
        value.push_back(character);
    }
    const size_t begin = value.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    return value.substr(begin, value.find_last_not_of(" \t") + 1 - begin);
}

// a whole decimal number of at most nine digits (an int), at least the minimum
bool IsWholeNumberOfAtLeast(const std::string & text, long minimum)
{
    // The order matters: std::stol throws on text without digits or out of range, and is reached
    // only once the tests before it hold. The largest value accepted is 999999999; 2147483647
    // would fit an int but has ten digits and is refused.
    return !text.empty() && (text.size() <= 9) && (text.find_first_not_of("0123456789") == std::string::npos)
        && (std::stol(text) >= minimum);
}

// a host name or address for an endpoint: letters, digits and ".-_:%" (IPv6 and its zone
// included), not beginning with '-' (the endpoint would read an option), or "*" for every address
bool IsHost(const std::string & text)
{
    if (text == "*") {
        return true;
    }
    if (text.empty() || (text[0] == '-')) {
        return false;
    }
    for (const char character : text) {
        // The cast is needed: std::isalnum is undefined for a negative char, which a byte above
        // 0x7F can be.
        if (!std::isalnum(static_cast<unsigned char>(character)) && (std::strchr(".-_:%", character) == nullptr)) {
            return false;
        }
    }
    return true;
}

bool EndsWith(const std::string & text, const std::string & end)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return (text.size() >= end.size()) && (text.compare(text.size() - end.size(), end.size(), end) == 0);
}

// The port and host keys of the global manager are checked in the file of this name only; the same
// keys in another file pass unchecked.
const char * const GlobalManagerFile = "config.GCM";
const char * const ThreadPoolPrefix = "Ice.ThreadPool.";

} // namespace

// Returns an empty string for a good value, else a phrase that the caller puts after "key=value".
// For Ice.ThreadPool.Server.Size=1 it begins "is not a whole number of at least 2". A key that no
// branch knows counts as good, so needed is still null only when the function returns before using
// it.
std::string mtsProxyBaseSupport::CheckValue(const std::string & fileName, const std::string & key,
                                            const std::string & value)
{
    // what the key needs, and whether the value is that
    const char * needed = nullptr;
    bool good = true;
    const bool globalManagerFile = (fileName == GlobalManagerFile);
    if (globalManagerFile && (key == PortKey)) {
        unsigned short port;
        needed = "a port from 1 to 65535";
        good = ParsePort(value, port);
    } else if ((globalManagerFile && (key == HostKey)) || (key == "Ice.Default.Host")) {
        needed = "a host name or address";
        good = IsHost(value);
    } else if (key == "Ice.MessageSizeMax") {
        needed = "a whole number above 0 (a bound is needed)";
        good = IsWholeNumberOfAtLeast(value, 1);
    } else if ((key.compare(0, std::strlen(ThreadPoolPrefix), ThreadPoolPrefix) == 0) && EndsWith(key, ".Size")) {
        // ".SizeMax" does not end in ".Size", so the two branches never compete for a key.
        needed = "a whole number of at least 2 (calls nest: a pool of one thread deadlocks)";
        good = IsWholeNumberOfAtLeast(value, 2);
    } else if ((key.compare(0, std::strlen(ThreadPoolPrefix), ThreadPoolPrefix) == 0) && EndsWith(key, ".SizeMax")) {
        needed = "a whole number above 0";
        good = IsWholeNumberOfAtLeast(value, 1);
    }
    if (good) {
        return "";
    }
    return (value.empty() ? "is empty, not " : "is not ") + std::string(needed);
}

// Stops at the first problem and names its line; error is written only when the result is false.
bool mtsProxyBaseSupport::CheckPropertyFile(const std::string & fileName, const std::string & path, std::string & error)
{
    if (path.empty()) {
        error = "properties file \"" + fileName + "\" not found (searched the share folder of ORVEX_ROOT and PATH)";
        return false;
    }
    const std::string named = "properties file \"" + path + "\"";
    struct stat status;
    // Tested before opening: a stream may open a directory and fail only on reading, and opening a
    // named pipe could block until a writer comes.
    if ((stat(path.c_str(), &status) != 0) || !S_ISREG(status.st_mode)) {
        error = named + " cannot be read (not a regular file)";
        return false;
    }
    // Cleared so that the value read after a failed open is not left over from an earlier call.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The file is there (stat found it): a process out of descriptors cannot open it, which
        // says nothing of the file.
        const int openError = errno;
        error = named + " cannot be read";
        if ((openError == EMFILE) || (openError == ENFILE)) {
            error += ": out of file descriptors (" + std::string(openError == EMFILE ? "EMFILE" : "ENFILE") + ", "
                + std::system_category().message(openError) + ")";
        }
        return false;
    }
    std::string line;
    size_t number = 0;
    while (std::getline(file, line)) {
        // Blank and comment lines count too, so the number agrees with the one an editor shows.
        ++number;
        const std::string where = named + ", line " + std::to_string(number) + ": ";
        // A file with Windows line ends leaves a carriage return here, which the scan below would
        // refuse as control character 13.
        if (!line.empty() && (line.back() == '\r')) {
            line.pop_back();
        }
        for (const char character : line) {
            const unsigned char byte = static_cast<unsigned char>(character);
            // Covers comment lines as well, since they are skipped only afterwards. Bytes from
            // 0x80 up pass, so comments and values may hold UTF-8 text.
            if (((byte < 0x20) && (character != '\t')) || (byte == 0x7F)) {
                error = where + "control character " + std::to_string(byte);
                return false;
            }
        }
        const size_t first = line.find_first_not_of(" \t");
        if ((first == std::string::npos) || (line[first] == '#')) {
            continue;
        }
        // The first '=' divides the line; later ones belong to the value.
        const size_t equal = line.find('=');
        if (equal == std::string::npos) {
            error = where + "not of the form <key>=<value>";
            return false;
        }
        // Finds the last character of the key, leaving out blanks before '='. For "  Key =v",
        // first is 2, equal is 6 and keyEnd is 4, so the key is the three characters from 2. With
        // '=' in column 0 the search finds the '=' itself, and the test of equal against first
        // below refuses the line.
        const size_t keyEnd = line.find_last_not_of(" \t", equal == 0 ? 0 : equal - 1);
        if ((equal == first) || (keyEnd == std::string::npos) || (keyEnd < first)) {
            error = where + "no key before '='";
            return false;
        }
        for (size_t index = first; index <= keyEnd; ++index) {
            const unsigned char byte = static_cast<unsigned char>(line[index]);
            if ((byte <= 0x20) || (byte >= 0x7F)) {
                error = where + "the key holds a blank or a character that is not printable";
                return false;
            }
        }
        const std::string key = line.substr(first, keyEnd + 1 - first);
        const std::string value = PropertyValue(line.substr(equal + 1));
        const std::string problem = CheckValue(fileName, key, value);
        if (!problem.empty()) {
            error = where + key + "=" + value + " " + problem;
            return false;
        }
    }
    // The loop ends on a read error just as it does at the end of the file; only this test keeps a
    // half-read file from passing.
    if (file.bad()) {
        error = named + " cannot be read";
        return false;
    }
    return true;
}

// Looks at the values Ice holds after loading, not at the text of the file. It also changes the
// properties: a missing invocation timeout is filled in.
bool mtsProxyBaseSupport::CheckBounds(const Ice::PropertiesPtr & properties, const std::string & path,
                                      std::string & error)
{
    static const char * const Bounds[] = {"Ice.Default.InvocationTimeout", "Ice.Default.Timeout",
                                          "Ice.Override.Timeout", "Ice.Override.ConnectTimeout",
                                          "Ice.Override.CloseTimeout", "Ice.MessageSizeMax"};
    if (properties->getProperty(Bounds[0]).empty()) {
        properties->setProperty(Bounds[0], std::to_string(DefaultInvocationTimeout));
    }
    for (const char * key : Bounds) {
        const std::string value = properties->getProperty(key);
        if (value.empty()) {
            continue;
        }
        // Refuses -1 as well, because '-' is not a digit; Ice takes -1 as no timeout at all.
        if (!IsWholeNumberOfAtLeast(value, 1)) {
            error = "properties file \"" + path + "\": " + key + "=" + value
                + " is not a whole number above 0 (a bound is needed)";
            return false;
        }
    }
    // Ice would raise a largest size below the size to it, with a warning only.
    for (const Ice::PropertyDict::value_type & setting : properties->getPropertiesForPrefix(ThreadPoolPrefix)) {
        if (!EndsWith(setting.first, ".SizeMax")) {
            continue;
        }
        // Cutting the three letters of "Max" turns Ice.ThreadPool.Server.SizeMax into
        // Ice.ThreadPool.Server.Size.
        const std::string sizeKey = setting.first.substr(0, setting.first.size() - 3);
        const std::string size = properties->getProperty(sizeKey);
        // Compares only when both are valid numbers, so an unset Size is no error and std::stol
        // cannot throw. Size=8 with SizeMax=4 is refused; equal values pass.
        if (IsWholeNumberOfAtLeast(size, 1) && IsWholeNumberOfAtLeast(setting.second, 1)
            && (std::stol(setting.second) < std::stol(size))) {
            error = "properties file \"" + path + "\": " + setting.first + "=" + setting.second + " is below "
                + sizeKey + "=" + size;
            return false;
        }
    }
    return true;
}

// Checks the client and server files ahead of their use. A file that is not found is no error
// here, unlike in CheckPropertyFile, which is why the empty path is skipped before that call.
bool mtsProxyBaseSupport::CheckLaterPropertyFiles(std::string & error)
{
    for (const char * fileName : {"config.client", "config.server"}) {
        const std::string path = FindPropertyFile(fileName);
        if (path.empty()) {
            continue;
        }
        if (!CheckPropertyFile(fileName, path, error)) {
            return false;
        }
        try {
            // A throwaway set of properties: the default that CheckBounds may fill in goes no
            // further than this check.
            const Ice::PropertiesPtr properties = Ice::createProperties();
            properties->load(path);
            if (!CheckBounds(properties, path, error)) {
                return false;
            }
        } catch (const std::exception & exception) {
            error = "properties file \"" + path + "\": " + ExceptionText(exception);
            return false;
        }
    }
    return true;
}

// Ice exceptions are printed through ice_print, which gives the details of the failure that what()
// may leave out. The text can span several lines.
std::string mtsProxyBaseSupport::ExceptionText(const std::exception & exception)
{
    const IceUtil::Exception * iceException = dynamic_cast<const IceUtil::Exception *>(&exception);
    if (!iceException) {
        return exception.what();
    }
    std::ostringstream text;
    iceException->ice_print(text);
    return text.str();
}

// A short reason for a log line. The tests run from the special to the general, since these Ice
// exceptions derive from one another.
std::string mtsProxyBaseSupport::FailureReason(const std::exception & exception)
{
    // Must come before the next test: a connect timeout is also a TimeoutException and would be
    // reported as a plain one.
    if (dynamic_cast<const Ice::ConnectTimeoutException *>(&exception)) {
        return "connection timed out";
    }
    if (dynamic_cast<const Ice::TimeoutException *>(&exception)) {
        return "timed out";
    }
    if (const Ice::DNSException * dns = dynamic_cast<const Ice::DNSException *>(&exception)) {
        return "cannot resolve host \"" + dns->host + "\"";
    }
    // Connection failures derive from SyscallException too, so a refused connection that carries
    // an error number is worded here; the test below serves one whose number is 0.
    const Ice::SyscallException * call = dynamic_cast<const Ice::SyscallException *>(&exception);
    if (call && (call->error != 0)) {
        return std::system_category().message(call->error);
    }
    if (dynamic_cast<const Ice::ConnectionRefusedException *>(&exception)) {
        return std::system_category().message(ECONNREFUSED);
    }
    // the exception's text on one line
    std::string text = ExceptionText(exception);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// With a logger, loggerError and traceText go to it and the two log lines are ignored; without
// one, only the log lines are written. Callers therefore pass the same failure in both forms.
void mtsProxyBaseSupport::ReportFailure(const Ice::LoggerPtr & logger,
                                        const std::string & loggerError,
                                        const std::string & category, const std::string & traceText,
                                        const std::string & logLine, const std::string & secondLogLine)
{
    if (logger) {
        logger->error(loggerError);
        if (!traceText.empty()) {
            logger->trace(category, traceText);
        }
        return;
    }
    CMN_LOG_RUN_ERROR << logLine << std::endl;
    if (!secondLogLine.empty()) {
        CMN_LOG_RUN_ERROR << secondLogLine << std::endl;
    }
}

// The state is shared with each Scope, so a thread still running can finish its Scope after this
// object is gone.
mtsProxyBaseSupport::ThreadExit::ThreadExit(void):
    Shared(std::make_shared<State>())
{
}

// Belongs before the start of the thread: a wait that begins before the thread has reached its
// Scope then still waits. Called after the Scope has ended, it would leave Expected set, and waits
// would run to their timeout.
void mtsProxyBaseSupport::ThreadExit::Expect(void)
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Expected = true;
}

// Takes Expect back and wakes the waiters, for when no Scope will come to do it, as when the
// thread could not be started.
void mtsProxyBaseSupport::ThreadExit::Cancel(void)
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Expected = false;
    Shared->Changed.notify_all();
}

// Made on the thread to be waited for, as it records the calling thread as the running one.
mtsProxyBaseSupport::ThreadExit::Scope::Scope(const ThreadExit & exit):
    Shared(exit.Shared)
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Running = true;
    Shared->Thread = pthread_self();
}

// Notifies with the mutex held. The lock is released at the end of this body and the member Shared
// only after it, so the mutex outlives its unlocking even when this is the last owner.
mtsProxyBaseSupport::ThreadExit::Scope::~Scope()
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Running = false;
    Shared->Expected = false;
    Shared->Changed.notify_all();
}

bool mtsProxyBaseSupport::ThreadExit::IsCallingThread(void) const
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    // Running is tested first because Thread means something only while a Scope exists; a thread
    // id may be reused after its thread has ended.
    return Shared->Running && pthread_equal(Shared->Thread, pthread_self());
}

// True when no exit is expected any more, false when the time runs out first. On the awaited
// thread itself it returns true at once, as waiting there would last the whole timeout: its own
// Scope cannot end meanwhile.
bool mtsProxyBaseSupport::ThreadExit::WaitForExit(double timeoutInSeconds) const
{
    State & state = *Shared;
    std::unique_lock<std::mutex> lock(state.Mutex);
    if (state.Running && pthread_equal(state.Thread, pthread_self())) {
        return true;
    }
    // A timeout of zero or less only tests the state. The wait gives up the mutex, which the
    // ending Scope needs, and the condition is tested again on each wake-up, so a spurious one
    // does no harm.
    return state.Changed.wait_for(lock, std::chrono::duration<double>(timeoutInSeconds > 0.0 ? timeoutInSeconds : 0.0),
                                  [&state] { return !state.Expected; });
}

// Without a logger the message goes to standard output, not to the run log that ReportFailure
// uses.
void mtsProxyBaseSupport::LogError(const Ice::LoggerPtr & logger, const std::string & message)
{
    if (logger) {
        logger->error(message);
    } else {
        std::cout << message << std::endl;
    }
}
