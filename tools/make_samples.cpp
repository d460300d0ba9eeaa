// Writes the synthetic sample data: reflectograms, a scale grid and a velocity table.
// Usage: make_samples <outdir>
#include "core/files/TraceSlot.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Kind { Open, Short, WetJoint, Splice, Crushed };

struct Event {
    double metres;
    Kind kind;
};

struct Recording {
    const char* file;
    double range;       // position units
    double ku;
    std::int32_t pulse; // ns
    std::int32_t averaging;
    std::int32_t gain;
    std::int32_t matching;
    double lossDbPerKm; // one way
    std::vector<Event> events;
    double marker1Metres;
    double marker2Metres;
    const char* device;
    const char* operatorName;
    const char* cable;
    std::uint32_t noiseKey;
    double delay; // position units the whole recording lies later (another launch lead)
};

// Normal deviates from the standard engine only, so every library gives the same files.
class Noise {
public:
    explicit Noise(std::uint32_t key) : engine(key) {}
    double Next()
    {
        const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967296.0;
        const double u2 = static_cast<double>(engine()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine;
};

// A rectangular pulse of width w whose edges are smeared over about s.
double Pulse(double x, double w, double s)
{
    const double k = 1.0 / (std::sqrt(2.0) * s);
    return 0.5 * (std::erf(x * k) - std::erf((x - w) * k));
}

double Signal(const Recording& r, double x)
{
    const double width = r.pulse / 10.0; // 10 ns of delay per position unit
    const double edge = std::max(0.02 * width, 0.05);
    double v = 105.0 * Pulse(x, width, edge);
    v -= 6.0 * Pulse(x - width, 3 * width, 2 * width); // the probe's undershoot
    for (const Event& e : r.events) {
        const double at = e.metres * r.ku / 1.5;
        // Longer lines blur the echo more and return less of it.
        const double blur = edge + 0.06 * std::sqrt(at) + 0.15 * width;
        const double loss = std::pow(10.0, -r.lossDbPerKm * 2.0 * e.metres / 1000.0 / 20.0);
        const double a = 105.0 * loss;
        switch (e.kind) {
        case Kind::Open:
            v += 0.9 * a * Pulse(x - at, width, blur);
            v += 0.25 * a * loss * Pulse(x - 2 * at, width, 2 * blur); // second round trip
            break;
        case Kind::Short:
            v -= 0.95 * a * Pulse(x - at, width, blur);
            v += 0.2 * a * loss * Pulse(x - 2 * at, width, 2 * blur);
            break;
        case Kind::WetJoint:
            v -= 0.14 * a * Pulse(x - at, width, blur);
            v += 0.09 * a * Pulse(x - at - 1.2 * width, width, blur);
            break;
        case Kind::Splice:
            v += 0.06 * a * Pulse(x - at, width, blur);
            break;
        case Kind::Crushed: // a flattened cable: a lower impedance from here on, and less past it
            v -= 0.22 * a * Pulse(x - at, width, blur);
            break;
        }
    }
    return v * r.gain / 4.0;
}

TraceSamples MakeSamples(const Recording& r)
{
    Noise noise(r.noiseKey);
    const double sigma = 6.0 / std::sqrt(static_cast<double>(r.averaging));
    // The line ends at its last open or short: beyond it only noise and the second echo remain.
    TraceSamples s{};
    for (int k = 0; k < kTraceSamples; ++k) {
        const double x = k * r.range / kTraceSamples - r.delay;
        const double v = std::round(Signal(r, x) + sigma * noise.Next());
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128.0, 127.0));
    }
    return s;
}

// Three lines ended by CR LF, 33 UTF-16 code units together: the last line is padded or cut.
std::string TextLines(const Recording& r)
{
    std::string first = platform::Utf8ToUtf16Le(std::string(r.device) + "\r\n");
    first += platform::Utf8ToUtf16Le(std::string(r.operatorName) + "\r\n");
    std::string last = platform::Utf8ToUtf16Le(r.cable);
    const std::size_t room = 66 - first.size() - 4;
    last.resize(room, '\0');
    for (std::size_t i = 0; i < last.size(); i += 2)
        if (last[i] == '\0' && last[i + 1] == '\0')
            last[i] = ' ';
    return first + last + platform::Utf8ToUtf16Le("\r\n");
}

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string TraceBytes(const Recording& r)
{
    std::string b(kTraceFileSize, '\0');
    const auto i32 = [&b](std::size_t at, std::int32_t v) { PutLe(b, at, static_cast<std::uint32_t>(v), 4); };
    const auto f64 = [&b](std::size_t at, double v) { PutLe(b, at, std::bit_cast<std::uint64_t>(v), 8); };
    i32(0, 1);
    i32(4, r.pulse);
    f64(8, r.range);
    i32(16, r.averaging);
    i32(20, r.gain);
    i32(24, r.matching);
    f64(28, r.ku);
    f64(36, r.range / kTraceSamples);
    f64(44, 0.0);
    i32(52, 0);
    f64(56, r.marker1Metres * r.ku / 1.5);
    f64(64, r.marker2Metres * r.ku / 1.5);
    const std::string text = TextLines(r);
    b.replace(72, text.size(), text);
    const TraceSamples s = MakeSamples(r);
    for (std::size_t k = 0; k < s.size(); ++k)
        b[kTraceSamplesOffset + k] = static_cast<char>(s[k]);
    return b;
}

const std::vector<Recording>& Recordings()
{
    static const std::vector<Recording> all = {
        {"line_A_open_1km.tdr", 1000, 1.5, 50, 64, 4, 1, 3.0,
         {{310, Kind::WetJoint}, {720, Kind::Open}}, 310, 720,
         "R-200 #0417", "Иванов", "Line A 720m", 11, 0},
        {"line_A_open_2km.tdr", 2000, 1.5, 100, 64, 4, 1, 3.0,
         {{310, Kind::WetJoint}, {720, Kind::Open}}, 310, 720,
         "R-200 #0417", "Иванов", "Line A 720m", 12, 0},
        {"line_B_short_250m.tdr", 250, 1.5, 10, 256, 3, 0, 5.0,
         {{92, Kind::Splice}, {164, Kind::Short}}, 92, 164,
         "R-200 #0417", "Петров", "Line B", 21, 0},
        {"drop_E_open_500m.tdr", 500, 1.87, 20, 128, 5, 2, 6.0,
         {{118, Kind::Splice}, {131, Kind::WetJoint}, {372, Kind::Open}}, 131, 372,
         "R-200 #0417", "Петров", "Drop E PVC", 31, 0},
        {"feeder_C_wet_2km.tdr", 2000, 1.87, 100, 64, 4, 1, 2.5,
         {{640, Kind::WetJoint}, {1530, Kind::Open}}, 640, 1530,
         "R-200 #1022", "Сидоров", "Feeder C", 41, 0},
        {"trunk_D_short_8km.tdr", 8000, 2.2, 500, 32, 6, 3, 0.8,
         {{2650, Kind::WetJoint}, {5200, Kind::Short}}, 2650, 5200,
         "R-200 #1022", "Сидоров", "Trunk D 5.2km", 51, 0},
        // One pair recorded twice, a year apart: the second time crushed at 430 m and with a
        // launch lead 2 samples longer, for the difference trace.
        {"pair_F_2025_1km.tdr", 1000, 1.5, 50, 128, 4, 1, 3.0,
         {{260, Kind::Splice}, {610, Kind::WetJoint}, {880, Kind::Open}}, 260, 880,
         "R-200 #0417", "Иванов", "Pair F 880m", 61, 0},
        {"pair_F_2026_fault_1km.tdr", 1000, 1.5, 50, 128, 4, 1, 3.0,
         {{260, Kind::Splice}, {430, Kind::Crushed}, {610, Kind::WetJoint}, {880, Kind::Open}}, 260, 880,
         "R-200 #0417", "Иванов", "Pair F 880m", 62, 0.25},
        // One line recorded from both ends, crushed 340 m from end A, for the two-end measurement.
        {"line_G_end_A_900m.tdr", 1000, 1.6, 50, 128, 4, 1, 3.0,
         {{340, Kind::Crushed}, {900, Kind::Open}}, 340, 900,
         "R-200 #0417", "Петров", "Line G 900m end A", 71, 0},
        {"line_G_end_B_900m.tdr", 1000, 1.6, 50, 128, 4, 1, 3.0,
         {{560, Kind::Crushed}, {900, Kind::Open}}, 560, 900,
         "R-200 #0417", "Петров", "Line G 900m end B", 72, 0},
    };
    return all;
}

std::string GridFile()
{
    // Lengths in position units × 1000, KU × 1000; Windows-1251 with CR LF as the old tools wrote it.
    const struct {
        const char* name;
        double metres;
        double ku;
    } sites[] = {
        {"Ввод ТП-12", 120, 1.5},
        {"Кабель ААБл 3х120", 900, 1.87},
        {"Вставка ВВГ 4х95", 510, 2.2},
    };
    std::string text = "[PIECE]\r\nAMOUNT=3\r\nSCALE=7\r\n";
    int n = 1;
    for (const auto& s : sites) {
        const long long length = std::llround(s.metres * s.ku / 1.5 * 1000);
        const long long vfactor = std::llround(s.ku * 1000);
        text += platform::Format("[SITE%d]\r\nNAME%d=%s\r\n", n, n, s.name);
        text += platform::Format("LENGTH%d=%lld\r\nVFACTOR%d=%lld\r\n", n, length, n, vfactor);
        ++n;
    }
    return platform::Utf8ToCp1251(text);
}

std::string VelocityTable()
{
    const char* const rows[][2] = {
        {"Коаксиальный РК-75", "1.520"}, {"АПвП 1х240 (СПЭ)", "1.550"}, {"ТПП 10х2х0,4", "1.800"},
        {"ААБл 3х120 (бумага)", "1.870"}, {"ВВГ 4х16 (ПВХ)", "2.200"},
    };
    std::string text;
    for (const auto& row : rows)
        text += std::string(row[0]) + "\n" + row[1] + "\n";
    return platform::Utf8ToUtf16Le(text);
}

bool Write(const std::string& path, const std::string& bytes)
{
    if (platform::WriteFileAtomic(path, bytes))
        return true;
    std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: make_samples <outdir>\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.back() != '/')
        dir += '/';
    bool ok = true;
    for (const Recording& r : Recordings()) {
        if (!Write(dir + r.file, TraceBytes(r))) {
            ok = false;
        } else if (!ReadTraceFile(dir + r.file)) {
            // The program's own reader must accept every sample.
            std::fprintf(stderr, "make_samples: %s does not read back\n", r.file);
            ok = false;
        }
    }
    ok = Write(dir + "grid_city.pie", GridFile()) && ok;
    ok = Write(dir + "cables.tku", VelocityTable()) && ok;
    return ok ? 0 : 1;
}
