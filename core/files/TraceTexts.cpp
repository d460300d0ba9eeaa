/*
 * Turns reflectogram samples into decimal text and exports a whole folder of them as ".txt" files.
 * WriteReportFiles lists the "*.tdr" entries and takes each through a size check, ReadSamples,
 * WriteTraceText and an atomic write; a failure at one step is counted and recorded, and the loop
 * goes on with the next entry. The text comes from a lookup table that Lines builds once and all
 * conversions share. ReportSkipReasons later condenses the counts into one status line.
 */
#include "core/files/TraceTexts.h"

#include "core/files/ReflectogramFolder.h"
#include "platform/Files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// A sample has only 256 values: each line is looked up, never formatted. Lines are kept in eight
// bytes so one fixed-size copy places any of them; the next line overwrites what is past its end.
struct LineTable {
    // Both arrays are indexed by the sample's bits read as an unsigned byte: 0 to 127 stand for
    // themselves, -128 is at 128 and -1 at 255. Each entry holds characters in memory order and is
    // only ever copied, never used as a number, so the host's byte order does not matter.
    std::array<std::uint64_t, 256> text{};
    std::array<unsigned char, 256> length{};
    LineTable()
    {
        // The counter is an int because an int8_t could never exceed 127 and the loop would not
        // end.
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
            // The body runs before the test so that 0 still yields one digit. Digits come out last
            // first, so -45 collects '5', '4' and the loop below puts them back in order after the
            // sign.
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

// The samples block of a file that the listing found to be 8706 bytes long: 0 when it was read
// whole, else the errno of the failure.
int ReadSamples(const std::string& path, TraceSamples& samples)
{
    // Only the samples block is read, so the header and its text lines play no part in an export.
    // The element count serves as the byte count because a sample is one byte.
    return platform::ReadFileRange(path, kTraceSamplesOffset, samples.data(), samples.size());
}

std::string ReadReason(int error)
{
    return error == EACCES || error == EPERM ? "нет прав на чтение" : "ошибка чтения";
}

} // namespace

std::size_t WriteTraceText(const TraceSamples& samples, char* out)
{
    // `out` must have kTraceTextRoom bytes even when the text turns out shorter, because every
    // copy writes eight. In the worst case the last line starts at 7999 * 6 = 47994 and its copy
    // ends at 48002, exactly the room. Bytes past the returned length are leftovers and no part of
    // the text.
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
    // Cutting by count leaves the letter case of the extension out of it: "A.TDR" becomes "A.txt".
    // A name shorter than four characters is kept whole, as the subtraction would wrap around.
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
    // Both buffers serve every entry. A failed read may leave anything in `samples`, but text is
    // made from it only in the branch where the read succeeded.
    TraceSamples samples{};
    const std::unique_ptr<char[]> text = std::make_unique<char[]>(kTraceTextRoom);
    int done = 0;
    for (const platform::FileEntry& entry : entries) {
        if (entry.size != kTraceFileSize) {
            ++counts.otherSize;
            counts.skips.push_back(ReportSkip{entry.name, ReportSkip::Step::Size, entry.size, 0, {}});
        } else if (const int error = ReadSamples(folder + entry.name, samples); error != 0) {
            // The post-increment is 0 only for the first failure, so later ones raise the count
            // without replacing the stored errno.
            if (counts.unreadable++ == 0)
                counts.firstReadError = error;
            counts.skips.push_back(ReportSkip{entry.name, ReportSkip::Step::Read, entry.size, error, {}});
        } else {
            const std::string path = ReportPathFor(folder, entry.name);
            const std::size_t size = WriteTraceText(samples, text.get());
            // Reports are made again at will: not worth a sync per file.
            const platform::WriteResult result =
                platform::WriteFileAtomic(path, std::string_view(text.get(), size), false);
            if (result) {
                ++counts.written;
            } else {
                if (counts.unwritten++ == 0) {
                    counts.firstUnwritten = path;
                    counts.firstWriteFailure = result;
                }
                counts.skips.push_back(ReportSkip{entry.name, ReportSkip::Step::Write, entry.size, 0, result});
            }
        }
        // Skipped entries count as done too, so the last progress call always has done equal to
        // total.
        ++done;
        if (progress)
            progress(done, total);
    }
    // Each failing branch raises one counter and adds one entry to `skips`, so this sum equals the
    // length of that list.
    counts.skipped = counts.otherSize + counts.unreadable + counts.unwritten;
    if (total > 0)
        platform::RemoveStaleTemporaries(folder);
    return counts;
}

std::string ReportSkipReasons(const ReportCounts& counts)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (counts.otherSize > 0)
        add("другой размер: " + std::to_string(counts.otherSize));
    // The number covers all unreadable files, but the reason after the dash is that of the first
    // one; the unwritten part below works the same way.
    if (counts.unreadable > 0)
        add("не удалось прочитать: " + std::to_string(counts.unreadable) + " — " +
            ReadReason(counts.firstReadError));
    if (counts.unwritten > 0)
        add("не удалось записать: " + std::to_string(counts.unwritten) + " — " +
            counts.firstWriteFailure.Reason());
    return text;
}
