#include "core/TraceTexts.h"

#include "platform/Files.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A sample has only 256 values: each line is looked up, never formatted.
struct LineTable {
    std::array<std::array<char, 6>, 256> text{};
    std::array<unsigned char, 256> length{};
    LineTable()
    {
        for (int v = -128; v <= 127; ++v) {
            const auto index =
                static_cast<std::size_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
            std::array<char, 6>& line = text[index];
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
            length[index] = static_cast<unsigned char>(n);
        }
    }
};

const LineTable& Lines()
{
    static const LineTable table;
    return table;
}

// The samples block of a regular file of exactly 8706 bytes; false otherwise.
bool ReadSamples(const std::string& path, TraceSamples& samples)
{
    // Non-blocking so a FIFO put in place of the file cannot hang the export.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) == kTraceFileSize;
    std::size_t done = 0;
    while (ok && done < samples.size()) {
        const ssize_t n = ::pread(fd, reinterpret_cast<char*>(samples.data()) + done, samples.size() - done,
                                  static_cast<off_t>(kTraceSamplesOffset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Creates or replaces the report. An existing report marked read-only, or anything that is not a
// regular file, is not touched. A write that fails half-way removes the half-written file.
bool WriteReport(const std::string& path, const std::string& text)
{
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        // Checked by the mark itself, not by access rights, so the owner's read-only mark holds
        // for every user.
        if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok && S_ISREG(st.st_mode))
        ::unlink(path.c_str());
    return ok;
}

} // namespace

void AppendTraceText(const TraceSamples& samples, std::string& out)
{
    const LineTable& lines = Lines();
    const std::size_t start = out.size();
    out.resize(start + samples.size() * 6);
    char* at = out.data() + start;
    for (const std::int8_t sample : samples) {
        const auto index = static_cast<std::uint8_t>(sample);
        // Six bytes copied whatever the length: a fixed-size copy is cheaper than a variable one.
        const std::array<char, 6>& line = lines.text[index];
        for (std::size_t i = 0; i < 6; ++i)
            at[i] = line[i];
        at += lines.length[index];
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string TraceText(const TraceSamples& samples)
{
    std::string text;
    AppendTraceText(samples, text);
    return text;
}

std::string ReportPathFor(const std::string& folder, const std::string& traceFileName)
{
    const std::string base =
        traceFileName.size() >= 4 ? traceFileName.substr(0, traceFileName.size() - 4) : traceFileName;
    return folder + base + ".txt";
}

ReportCounts WriteReportFiles(const std::string& folder, const ReportProgress& progress)
{
    ReportCounts counts;
    const std::vector<platform::FileEntry> entries = platform::FindFiles(folder, "*.tdr");
    const int total = static_cast<int>(entries.size());
    TraceSamples samples{};
    std::string text;
    text.reserve(samples.size() * 6);
    int done = 0;
    for (const platform::FileEntry& entry : entries) {
        bool written = false;
        if (entry.size == kTraceFileSize && ReadSamples(folder + entry.name, samples)) {
            text.clear();
            AppendTraceText(samples, text);
            written = WriteReport(ReportPathFor(folder, entry.name), text);
        }
        ++(written ? counts.written : counts.skipped);
        ++done;
        if (progress)
            progress(done, total);
    }
    return counts;
}
