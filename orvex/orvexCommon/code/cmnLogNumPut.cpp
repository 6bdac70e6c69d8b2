#include <cmnLogNumPut.h>

#include <charconv>
#include <cmath>
#include <ios>
#include <sstream>

namespace {
    // The locale keeps the caches of its punctuation, made by its first number: they are made here,
    // so that no log line leaves an allocation behind.
    const std::locale * cmnLogNumPutBuildLocale(void)
    {
        const std::locale * const locale = new std::locale(std::locale(), new cmnLogNumPut);
        std::ostringstream first;
        first.imbue(*locale);
        first << 1 << true << 1.5 << 1.5L;
        return locale;
    }
}

const std::locale & cmnLogNumPut::Locale(void)
{
    static const std::locale * const locale = cmnLogNumPutBuildLocale();
    return *locale;
}

cmnLogNumPut::iter_type cmnLogNumPut::do_put(iter_type out, std::ios_base & io, char_type fill, double value) const
{
    const std::ios_base::fmtflags flags = io.flags();
    const std::ios_base::fmtflags floatField = flags & std::ios_base::floatfield;
    const std::numpunct<char> & punctuation = std::use_facet<std::numpunct<char> >(io.getloc());
    if ((floatField == (std::ios_base::fixed | std::ios_base::scientific)) || (flags & std::ios_base::showpoint)
        || !punctuation.grouping().empty()) {
        return std::num_put<char>::do_put(out, io, fill, value);
    }
    // As the standard facet's printf conversion: a precision below 0 is printf's default, %f is
    // lower case whatever the flags, %e and %g follow uppercase.
    const int precision = (io.precision() < 0) ? 6 : static_cast<int>(io.precision());
    std::chars_format format = std::chars_format::general;
    if (floatField == std::ios_base::fixed) {
        format = std::chars_format::fixed;
    } else if (floatField == std::ios_base::scientific) {
        format = std::chars_format::scientific;
    }
    char text[512];
    char * begin = text;
    if ((flags & std::ios_base::showpos) && !std::signbit(value)) {
        *begin++ = '+';
    }
    const std::to_chars_result result = std::to_chars(begin, text + sizeof(text), value, format, precision);
    if (result.ec != std::errc()) {
        return std::num_put<char>::do_put(out, io, fill, value);
    }
    const char * const end = result.ptr;
    const char decimalPoint = punctuation.decimal_point();
    const bool upper = (flags & std::ios_base::uppercase) && (format != std::chars_format::fixed);
    for (char * character = begin; character != end; ++character) {
        if (*character == '.') {
            *character = decimalPoint;
        } else if (upper && (*character >= 'a') && (*character <= 'z')) {
            *character = static_cast<char>(*character - 'a' + 'A');
        }
    }
    // Padded to the width as the standard facet pads: after the text (left), between the sign and
    // the digits (internal), before the text (otherwise); the width then goes back to 0.
    const std::streamsize length = end - text;
    const std::streamsize padding = (io.width() > length) ? (io.width() - length) : 0;
    io.width(0);
    const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
    const auto pad = [&out, fill, padding] {
        for (std::streamsize count = 0; count < padding; ++count) {
            *out++ = fill;
        }
    };
    const char * next = text;
    if ((adjust == std::ios_base::internal) && ((text[0] == '+') || (text[0] == '-'))) {
        *out++ = *next++;
    }
    if (adjust != std::ios_base::left) {
        pad();
    }
    for (; next != end; ++next) {
        *out++ = *next;
    }
    if (adjust == std::ios_base::left) {
        pad();
    }
    return out;
}
