#include "core/TraceTexts.h"

#include "core/ReflectogramFolder.h"
#include "platform/Files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A sample has only 256 values: each line is looked up, never formatted. Lines are kept in eight
// bytes so one fixed-size copy places any of them; the next line overwrites what is past its end.
struct LineTable {
    std::array<std::uint64_t, 256> text{};
    std::array<unsigned char, 256> length{};
    LineTable()
    {
        for (int v = -128; v <= 127; ++v) {
            const auto index =
                static_cast<std::size_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
            char line[8] = {};
            std::size_t n = 0;
            int magnitude = v < 0 ? -v : v;
            if (v < 0)
                line[n++] = '-';
            char digits[3];
            int count = 0;
            do {
                digits[count++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude > 0);
            while (count > 0)
                line[n++] = digits[--count];
            line[n++] = '\r';
            line[n++] = '\n';
            std::memcpy(&text[index], line, sizeof line);
            length[index] = static_cast<unsigned char>(n);
        }
    }
};

const LineTable& Lines()
{
    static const LineTable table;
    return table;
}

// The samples block of a file that the listing found to be 8706 bytes long; 0, or the errno of the
// failure (EIO when the file ended early).
int ReadSamples(const std::string& path, TraceSamples& samples)
{
    // Non-blocking so a FIFO put in place of the file cannot hang the export.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < samples.size()) {
        const ssize_t n = ::pread(fd, reinterpret_cast<char*>(samples.data()) + done, samples.size() - done,
                                  static_cast<off_t>(kTraceSamplesOffset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            error = EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return error;
}

// Creates or replaces the report: 0, the errno of the failure, or -1 for an existing report marked
// read-only or anything that is not a regular file, which is not touched. A write that fails
// half-way removes the half-written file.
int WriteReport(const std::string& path, const char* text, std::size_t size)
{
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        // Checked by the mark itself, not by access rights, so the read-only mark holds for every user.
        if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return -1;
    }
    // Non-blocking: a FIFO put in the report's place without a reader fails instead of hanging.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < size) {
        const ssize_t n = ::write(fd, text + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            error = EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

// Writes the report of one listed entry; why not, when it could not.
std::optional<ReportSkip> ExportEntry(const std::string& folder, const platform::FileEntry& entry,
                                      TraceSamples& samples, char* text)
{
    const auto skip = [&](ReportSkip::Step step, int error) {
        return ReportSkip{entry.name, step, entry.size, error};
    };
    if (entry.size != kTraceFileSize)
        return skip(ReportSkip::Step::Size, 0);
    if (const int error = ReadSamples(folder + entry.name, samples); error != 0)
        return skip(ReportSkip::Step::Read, error);
    const std::size_t size = WriteTraceText(samples, text);
    if (const int error = WriteReport(ReportPathFor(folder, entry.name), text, size); error != 0)
        return skip(ReportSkip::Step::Write, error < 0 ? 0 : error);
    return std::nullopt;
}

} // namespace

std::size_t WriteTraceText(const TraceSamples& samples, char* out)
{
    const LineTable& lines = Lines();
    char* at = out;
    // The last line may copy two bytes past its end, which the room allows for.
    for (const std::int8_t sample : samples) {
        const auto index = static_cast<std::uint8_t>(sample);
        std::memcpy(at, &lines.text[index], 8);
        at += lines.length[index];
    }
    return static_cast<std::size_t>(at - out);
}

std::string TraceText(const TraceSamples& samples)
{
    std::string text(kTraceTextRoom, '\0');
    text.resize(WriteTraceText(samples, text.data()));
    return text;
}

std::string ReportPathFor(const std::string& folder, const std::string& traceFileName)
{
    const std::string base =
        traceFileName.size() >= 4 ? traceFileName.substr(0, traceFileName.size() - 4) : traceFileName;
    return folder + base + ".txt";
}

ReportCounts WriteReportFiles(const std::string& folderPath, const ReportProgress& progress)
{
    const std::string folder = WithSeparator(folderPath);
    ReportCounts counts;
    const std::vector<platform::FileEntry> entries = platform::FindFiles(folder, "*.tdr");
    const int total = static_cast<int>(entries.size());
    TraceSamples samples{};
    const std::unique_ptr<char[]> text = std::make_unique<char[]>(kTraceTextRoom);
    int done = 0;
    for (const platform::FileEntry& entry : entries) {
        if (std::optional<ReportSkip> skip = ExportEntry(folder, entry, samples, text.get())) {
            ++counts.skipped;
            counts.skips.push_back(std::move(*skip));
        } else {
            ++counts.written;
        }
        ++done;
        if (progress)
            progress(done, total);
    }
    return counts;
}
