#include "core/document/WindowTable.h"

#include "core/document/VelmarDoc.h"

#include <algorithm>
#include <cmath>

namespace {

bool UsableStep(double step)
{
    return std::isfinite(step) && step > 0;
}

std::optional<int> SampleAt(const TraceSlot& slot, double index)
{
    if (!(index >= 0 && index <= kTraceSamples - 1))
        return std::nullopt;
    return slot.samples[static_cast<std::size_t>(index)];
}

} // namespace

CsvTable WindowTable(const CVelmarDoc& doc, WindowRows rows)
{
    CsvTable table;
    std::vector<const TraceSlot*> shown;
    for (std::size_t k = 0; k < doc.slots.size(); ++k)
        if (doc.slots[k].shown) {
            shown.push_back(&doc.slots[k]);
            table.columns.push_back({CsvTraceColumnName(static_cast<int>(k), doc.slots[k].name), {}});
        }
    if (shown.empty())
        return table;
    // The difference trace, when shown, is the last column: D before gain, on A's samples.
    const std::optional<DifferenceTrace> d = difference::Current(doc);
    if (d)
        table.columns.push_back({"Разность " + difference::Tag(doc.difference), {}});
    const auto differenceAt = [&d](double index) -> std::optional<int> {
        if (!(index >= d->begin && index < d->end))
            return std::nullopt;
        return d->values[static_cast<std::size_t>(index)];
    };

    const WindowSpan w = doc.VisibleWindow();
    std::vector<double> positions;
    if (rows == WindowRows::DisplayPoints) {
        const double p = w.width / kDisplayPoints;
        positions.reserve(kDisplayPoints);
        for (int s = 0; s < kDisplayPoints; ++s)
            positions.push_back(w.left + s * p);
        for (std::size_t c = 0; c < shown.size(); ++c) {
            auto& values = table.columns[c].values;
            values.reserve(kDisplayPoints);
            for (int s = 0; s < kDisplayPoints; ++s)
                values.push_back(SampleAt(*shown[c], CVelmarDoc::DisplayPointSample(shown[c]->sampleStep, w.left, p, s)));
        }
        if (d) {
            auto& values = table.columns.back().values;
            for (int s = 0; s < kDisplayPoints; ++s)
                values.push_back(differenceAt(CVelmarDoc::DisplayPointSample(d->sampleStep, w.left, p, s)));
        }
    } else {
        // Each trace's own samples in the window; the finest step stands where several have data,
        // and past the end of a short trace the rows go on at the samples of the longer ones.
        for (const TraceSlot* slot : shown) {
            if (!UsableStep(slot->sampleStep))
                continue;
            const double step = slot->sampleStep;
            // A sample exactly on an edge belongs to the window, whatever the rounding of the division.
            const double first = std::max(0.0, std::ceil(w.left / step - 1e-9));
            const double last = std::min<double>(kTraceSamples - 1, std::floor(w.right / step + 1e-9));
            for (double i = first; i <= last; ++i)
                positions.push_back(i * step);
        }
        std::sort(positions.begin(), positions.end());
        // One row for samples of several traces at one position (steps are whole multiples).
        double finest = 0;
        for (const TraceSlot* slot : shown)
            if (UsableStep(slot->sampleStep) && (finest == 0 || slot->sampleStep < finest))
                finest = slot->sampleStep;
        positions.erase(std::unique(positions.begin(), positions.end(),
                                    [finest](double a, double b) { return b - a < finest * 1e-6; }),
                        positions.end());
        for (std::size_t c = 0; c < shown.size(); ++c) {
            const TraceSlot& slot = *shown[c];
            auto& values = table.columns[c].values;
            values.reserve(positions.size());
            for (double x : positions)
                values.push_back(UsableStep(slot.sampleStep) ? SampleAt(slot, std::trunc(x / slot.sampleStep + 1e-9))
                                                             : std::nullopt);
        }
        if (d && UsableStep(d->sampleStep)) {
            auto& values = table.columns.back().values;
            for (double x : positions)
                values.push_back(differenceAt(std::trunc(x / d->sampleStep + 1e-9)));
        }
    }
    table.distances.reserve(positions.size());
    for (double x : positions)
        table.distances.push_back(doc.PositionToDistance(x));
    return table;
}
