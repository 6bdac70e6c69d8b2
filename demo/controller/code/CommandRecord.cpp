#include <CommandRecord.h>

#include <limits>
#include <sstream>

namespace {

std::ostringstream LineStream(const std::string & name)
{
    std::ostringstream line;
    line.precision(std::numeric_limits<double>::max_digits10);
    line << name;
    return line;
}

} // namespace

CommandRecord::CommandRecord(const std::string & fileName):
    File(fileName, std::ios::out | std::ios::trunc)
{
}

void CommandRecord::Write(const std::string & name)
{
    WriteLine(name);
}

void CommandRecord::Write(const std::string & name, const vctDynamicVector<double> & values)
{
    std::ostringstream line = LineStream(name);
    for (std::size_t index = 0; index < values.size(); ++index) {
        line << ' ' << values[index];
    }
    WriteLine(line.str());
}

void CommandRecord::Write(const std::string & name, const prmFrameType & frame)
{
    std::ostringstream line = LineStream(name);
    line << " translation";
    for (std::size_t index = 0; index < 3; ++index) {
        line << ' ' << frame.Translation()[index];
    }
    line << " rotation";
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            line << ' ' << frame.Rotation().Element(row, column);
        }
    }
    WriteLine(line.str());
}

void CommandRecord::WriteLine(const std::string & line)
{
    if (!File.is_open()) {
        return;
    }
    std::lock_guard<std::mutex> lock(Mutex);
    File << line << '\n';
    File.flush();
}
