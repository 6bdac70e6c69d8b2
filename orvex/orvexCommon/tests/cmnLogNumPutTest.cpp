// The log streams' numbers are the standard facet's, character for character.
#include <cmnLogNumPut.h>
#include <cmnLogger.h>

#include "cmnLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <thread>
#include <ios>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <printf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
    struct cmnLogNumPutTestFormat {
        const char * Name;
        std::ios_base::fmtflags Flags;
        std::streamsize Width;
        char Fill;
    };

    // The text of a value written by a stream with these flags, precision and width, through
    // the log streams' locale or the standard one.
    std::string cmnLogNumPutTestText(bool logLocale, const cmnLogNumPutTestFormat & format,
                                     std::streamsize precision, double value)
    {
        std::ostringstream stream;
        if (logLocale) {
            stream.imbue(cmnLogNumPut::Locale());
        }
        stream.flags(format.Flags);
        stream.precision(precision);
        stream.fill(format.Fill);
        stream << std::setw(static_cast<int>(format.Width)) << value << '|' << value;
        return stream.str();
    }

    // A printf handler of the floating-point conversions, as a library may add (and take away
    // again at exit): it counts its calls and writes one character.
    std::atomic<int> cmnLogNumPutTestHandlerCalls(0);

    int cmnLogNumPutTestHandler(FILE * stream, const struct printf_info *, const void * const *)
    {
        ++cmnLogNumPutTestHandlerCalls;
        return fputc('H', stream) == EOF ? -1 : 1;
    }

    int cmnLogNumPutTestArguments(const struct printf_info *, size_t count, int * types, int *)
    {
        if (count > 0) {
            types[0] = PA_DOUBLE;
        }
        return 1;
    }

    // Exit statuses of the child.
    enum {
        NoPrintf = 0,
        HandlersNotInstalled = 1,
        LogReachedPrintf = 2,
        LogTextChanged = 3
    };
}

TEST(cmnLogNumPut, DoublesAreWrittenAsTheStandardFacetWritesThem)
{
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.0 / 3.0, -2.5, 12345.678, 123456789.0, 1e16, 1e21,
        1e-5, 1e-300, 5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 9.999999, 0.000123456, 1e100,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    const std::streamsize precisions[] = {-1, 0, 1, 3, 6, 10, 17, 25, 40};
    typedef std::ios_base io;
    const cmnLogNumPutTestFormat formats[] = {
        {"default", io::dec, 0, ' '},
        {"fixed", io::fixed, 0, ' '},
        {"scientific", io::scientific, 0, ' '},
        {"showpos", io::showpos, 0, ' '},
        {"uppercase", io::uppercase, 0, ' '},
        {"scientific uppercase showpos", io::scientific | io::uppercase | io::showpos, 0, ' '},
        {"fixed uppercase", io::fixed | io::uppercase, 0, ' '},
        {"right width", io::right, 30, '*'},
        {"left width", io::left, 30, '*'},
        {"internal width", io::internal | io::showpos, 30, '0'},
        {"internal fixed", io::internal | io::fixed, 12, '_'},
        {"width below the length", io::dec, 2, '*'},
        // left to the standard facet
        {"showpoint", io::showpoint, 0, ' '},
        {"hexadecimal", io::fixed | io::scientific, 0, ' '},
        {"fixed too long for the buffer", io::fixed, 0, ' '}};
    for (const cmnLogNumPutTestFormat & format : formats) {
        for (const std::streamsize precision : precisions) {
            for (const double value : values) {
                const std::streamsize used = (std::string(format.Name) == "fixed too long for the buffer") ? 400 : precision;
                EXPECT_EQ(cmnLogNumPutTestText(false, format, used, value), cmnLogNumPutTestText(true, format, used, value))
                    << format.Name << ", precision " << used << ", value " << std::hexfloat << value;
            }
        }
    }
}

TEST(cmnLogNumPut, LogLinesWriteNumbersAsBefore)
{
    cmnLogCapture capture;
    CMN_LOG_RUN_WARNING << "at " << 0.125 << " s, " << std::fixed << std::setprecision(2) << 3.14159 << ", "
                        << std::scientific << 1234.5 << ", " << 42 << ", " << 2.5f << ", " << 7.25L << std::endl;
    EXPECT_EQ("-W at 0.125 s, 3.14, 1.23e+03, 42, 2.50e+00, 7.25e+00\n", capture.Text());
}

// The printf handlers a library adds are removed again by its destructor at exit, while another
// thread may be inside printf between its look at a handler and its call: a log line must not go
// through printf at all. The child installs handlers for %e, %f and %g (they change the process
// for good, hence a child of its own) and logs doubles in every notation.
TEST(cmnLogNumPut, LogLinesNeverReachPrintfHandlers)
{
    const pid_t child = fork();
    if (child == 0) {
        for (const int conversion : {'e', 'f', 'g', 'E', 'G'}) {
            register_printf_specifier(conversion, cmnLogNumPutTestHandler, cmnLogNumPutTestArguments);
        }
        std::ostringstream standard;
        standard << 1.5;
        if ((cmnLogNumPutTestHandlerCalls.load() == 0) || (standard.str() != "H")) {
            _exit(HandlersNotInstalled);
        }
        cmnLogNumPutTestHandlerCalls = 0;
        cmnLogCapture capture;
        CMN_LOG_RUN_WARNING << 1.5 << " " << std::fixed << 2.25 << " " << std::scientific << std::uppercase
                            << 1e10 << std::endl;
        if (cmnLogNumPutTestHandlerCalls.load() != 0) {
            _exit(LogReachedPrintf);
        }
        _exit(capture.Text() == "-W 1.5 2.250000 1.000000E+10\n" ? NoPrintf : LogTextChanged);
    }
    ASSERT_LT(0, child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the child did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(NoPrintf, WEXITSTATUS(status));
}
