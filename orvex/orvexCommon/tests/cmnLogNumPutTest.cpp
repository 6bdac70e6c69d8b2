// The log streams' numbers are the standard facet's, character for character.
#include <cmnLogNumPut.h>
#include <cmnLogger.h>

#include "cmnLogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ios>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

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
