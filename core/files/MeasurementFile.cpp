/*
 * Converts a Measurement to INI text and back, and reads and writes that text as a file.
 * SerialiseMeasurement and ParseMeasurement mirror each other key by key, so a key added to one
 * needs its partner in the other. Both take the measurement file's own path, because Relative
 * shortens file paths on the way out and Absolute rebuilds them on the way in. WriteMeasurement
 * and ReadMeasurement add the disk access. Only ReadMeasurement decides whether bytes are a
 * measurement at all; ParseMeasurement fills in defaults for what is missing.
 */
#include "core/files/MeasurementFile.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/FsPath.h"
#include "platform/Profile.h"

#include <cmath>
#include <filesystem>

namespace {
constexpr const char* kMain = "MEASUREMENT";
constexpr const char* kView = "VIEW";
constexpr const char* kDifference = "DIFFERENCE";
// The two-end measurement's place: A, B, LENGTH and ON.
constexpr const char* kTwoEnd = "TWOEND";
constexpr std::size_t kMaxPath = 4095;

// 17 significant digits are enough to bring a double back to the same value; NaN and infinity are
// stored as 0.
std::string Number(double value) { return platform::Format("%.17g", std::isfinite(value) ? value : 0.0); }

double ReadNumber(const platform::IniFile& ini, const char* section, const char* key, double def)
{
    // The default stands in only for a missing or empty value; other text goes to ParseDouble as
    // it is.
    const std::string text = ini.ReadString(section, key, "", 64);
    return text.empty() ? def : platform::ParseDouble(text);
}

std::string Relative(const std::string& path, const std::string& measurementPath)
{
    if (path.empty())
        return path;
    const std::filesystem::path base = platform::FsPath(measurementPath).parent_path();
    const std::filesystem::path relative = platform::FsPath(path).lexically_relative(base);
    // Only what lies in the measurement's own folder moves with it; anything else stays whole.
    const std::string text = platform::Utf8Name(relative);
    // An empty result means that no relative form exists, as between different roots.
    return text.empty() || text.rfind("..", 0) == 0 ? path : text;
}

std::string Absolute(const std::string& path, const std::string& measurementPath)
{
    // The leading '/' is tested on its own because on Windows such a path has no drive and
    // is_absolute() is false for it.
    if (path.empty() || path.front() == '/' || platform::FsPath(path).is_absolute())
        return path;
    const std::filesystem::path base = platform::FsPath(measurementPath).parent_path();
    return platform::Utf8Name((base / platform::FsPath(path)).lexically_normal());
}

std::string SlotSection(int k) { return platform::Format("SLOT%d", k + 1); }
} // namespace

std::string SerialiseMeasurement(const Measurement& m, const std::string& measurementPath)
{
    platform::IniFile ini;
    // ReadMeasurement accepts a file only if this key exists.
    ini.WriteString(kMain, "VERSION", "1");
    for (int k = 0; k < 3; ++k) {
        const MeasuredSlot& slot = m.slots[static_cast<std::size_t>(k)];
        const std::string section = SlotSection(k);
        ini.WriteString(section, "FILE", Relative(slot.path, measurementPath));
        ini.WriteString(section, "SHOWN", slot.shown ? "1" : "0");
        ini.WriteString(section, "OFFSET", platform::Format("%d", slot.offset));
        ini.WriteString(section, "SIZE", platform::Format("%lld", static_cast<long long>(slot.size)));
        ini.WriteString(section, "TIME", platform::Format("%lld", static_cast<long long>(slot.lastWrite)));
    }
    ini.WriteString(kView, "RANGE", Number(m.range));
    ini.WriteString(kView, "ZOOM", platform::Format("%d", m.zoomLevel));
    ini.WriteString(kView, "CENTRE", Number(m.zoomCentre));
    ini.WriteString(kView, "CURSOR1", Number(m.cursor1));
    ini.WriteString(kView, "CURSOR2", Number(m.cursor2));
    ini.WriteString(kView, "ACTIVE", m.activeCursor == 2 ? "2" : "1");
    ini.WriteString(kView, "KU", Number(m.ku));
    ini.WriteString(kView, "GRID", Relative(m.gridPath, measurementPath));
    ini.WriteString(kView, "V2", m.velocityMode ? "1" : "0");
    ini.WriteString(kView, "RETURN_LOSS", m.returnLoss ? "1" : "0");
    ini.WriteString(kDifference, "ON", m.differenceOn ? "1" : "0");
    ini.WriteString(kDifference, "PAIR", platform::Format("%d", m.differencePair));
    ini.WriteString(kDifference, "REVERSED", m.differenceReversed ? "1" : "0");
    ini.WriteString(kDifference, "SHIFT", platform::Format("%d", m.differenceShift));
    ini.WriteString(kDifference, "GAIN", platform::Format("%d", m.differenceGain));
    ini.WriteString(kTwoEnd, "A", m.twoEnd.a);
    ini.WriteString(kTwoEnd, "B", m.twoEnd.b);
    ini.WriteString(kTwoEnd, "LENGTH", m.twoEnd.length);
    ini.WriteString(kTwoEnd, "ON", m.twoEnd.on ? "1" : "0");
    return ini.Serialise();
}

Measurement ParseMeasurement(std::string_view bytes, const std::string& measurementPath)
{
    platform::IniFile ini;
    ini.Parse(bytes);
    Measurement m;
    for (int k = 0; k < 3; ++k) {
        MeasuredSlot& slot = m.slots[static_cast<std::size_t>(k)];
        const std::string section = SlotSection(k);
        slot.path = Absolute(ini.ReadString(section, "FILE", "", kMaxPath), measurementPath);
        // A slot without a file is not shown, whatever SHOWN says.
        slot.shown = ini.ReadInt(section, "SHOWN", 0) != 0 && !slot.path.empty();
        slot.offset = ini.ReadInt(section, "OFFSET", 0);
        // Size and time pass through a double, which holds whole numbers exactly up to 2^53; a
        // missing SIZE gives -1, unknown.
        slot.size = platform::TruncToInt64(ReadNumber(ini, section.c_str(), "SIZE", -1));
        slot.lastWrite = platform::TruncToInt64(ReadNumber(ini, section.c_str(), "TIME", 0));
    }
    // m still holds the struct's defaults here, so passing m.range keeps 15.625 when the key is
    // missing; KU below works likewise with 1.5.
    m.range = ReadNumber(ini, kView, "RANGE", m.range);
    m.zoomLevel = ini.ReadInt(kView, "ZOOM", 0);
    m.zoomCentre = ReadNumber(ini, kView, "CENTRE", 0);
    m.cursor1 = ReadNumber(ini, kView, "CURSOR1", 0);
    m.cursor2 = ReadNumber(ini, kView, "CURSOR2", 0);
    // Any value but 2 selects cursor 1, so a damaged entry cannot leave the field outside 1 and 2.
    m.activeCursor = ini.ReadInt(kView, "ACTIVE", 1) == 2 ? 2 : 1;
    m.ku = ReadNumber(ini, kView, "KU", m.ku);
    m.gridPath = Absolute(ini.ReadString(kView, "GRID", "", kMaxPath), measurementPath);
    m.velocityMode = ini.ReadInt(kView, "V2", 0) != 0;
    m.returnLoss = ini.ReadInt(kView, "RETURN_LOSS", 0) != 0;
    m.differenceOn = ini.ReadInt(kDifference, "ON", 0) != 0;
    m.differencePair = ini.ReadInt(kDifference, "PAIR", 0);
    m.differenceReversed = ini.ReadInt(kDifference, "REVERSED", 0) != 0;
    m.differenceShift = ini.ReadInt(kDifference, "SHIFT", 0);
    m.differenceGain = ini.ReadInt(kDifference, "GAIN", 1);
    // The end slots and the length stay text; nothing here checks that they are numbers.
    m.twoEnd.a = ini.ReadString(kTwoEnd, "A", "", 64);
    m.twoEnd.b = ini.ReadString(kTwoEnd, "B", "", 64);
    m.twoEnd.length = ini.ReadString(kTwoEnd, "LENGTH", "", 64);
    m.twoEnd.on = ini.ReadInt(kTwoEnd, "ON", 0) != 0;
    return m;
}

platform::WriteResult WriteMeasurement(const std::string& path, const Measurement& m)
{
    // The target path is also the base for relative paths, so the same measurement written to
    // another folder can hold different path texts.
    return platform::WriteFileAtomic(path, SerialiseMeasurement(m, path));
}

std::optional<Measurement> ReadMeasurement(const std::string& path)
{
    std::string bytes;
    // A measurement is a few hundred bytes; anything far larger is no measurement.
    if (!platform::ReadFileHead(path, 1 << 16, bytes) || bytes.size() >= (1u << 16))
        return std::nullopt;
    platform::IniFile ini;
    ini.Parse(bytes);
    // The presence of the key is the test; its value is not compared. Without this test, unrelated
    // text would come back from ParseMeasurement as a measurement of defaults.
    if (!ini.HasKey(kMain, "VERSION"))
        return std::nullopt;
    return ParseMeasurement(bytes, path);
}
