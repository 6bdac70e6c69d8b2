/*
 * Builds each entry's text in a stream of its own, before any lock is taken, and hands it to
 * WriteLine, which adds the newline and does the writing under Mutex. Written marks the offset
 * where the next line has to start, and the file position is set back to it after a failure.
 * Callers get no result: a failure shows in the log and in the count Lost.
 */
#include <CommandRecord.h>

#include <cmnLogger.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace {

std::ostringstream LineStream(const std::string & name)
{
    std::ostringstream line;
    // 17 digits for a double: 90 is still written as 90, but 0.1 becomes 0.10000000000000001.
    line.precision(std::numeric_limits<double>::max_digits10);
    line << name;
    return line;
}

} // namespace

CommandRecord::CommandRecord(const std::string & fileName):
    FileName(fileName),
    File(open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
{
}

CommandRecord::~CommandRecord()
{
    if (File >= 0) {
        close(File);
    }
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
    if (File < 0) {
        return;
    }
    const std::string text = line + '\n';
    std::lock_guard<std::mutex> lock(Mutex);
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each pass goes on from done; a signal before
        // any byte was taken just repeats the pass.
        const ssize_t wrote = write(File, text.data() + done, text.size() - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else if ((wrote < 0) && (errno == EINTR)) {
            continue;
        } else {
            // A return of zero sets no errno, so a reason is supplied here and the loop ends
            // instead of spinning.
            error = (wrote < 0) ? errno : ENOSPC;
            break;
        }
    }
    if (error == 0) {
        Written += static_cast<off_t>(text.size());
        if (Lost > 0) {
            CMN_LOG_RUN_WARNING << "CommandRecord: the record file \"" << FileName << "\" is written again; " << Lost
                                << " lines were lost" << std::endl;
            Lost = 0;
        }
        return;
    }
    // the part of the line that was written goes again, and the next line is written after the
    // last whole one
    if ((done > 0) && (ftruncate(File, Written) != 0)) {
        Written += static_cast<off_t>(done);
    }
    // ftruncate leaves the file position where it was. Without this seek the next line would start
    // past the cut and leave a gap of zero bytes before it.
    lseek(File, Written, SEEK_SET);
    if (Lost++ == 0) {
        CMN_LOG_RUN_ERROR << "CommandRecord: cannot write to the record file \"" << FileName << "\" ("
                          << std::strerror(error) << "): its lines are being lost" << std::endl;
    }
}
