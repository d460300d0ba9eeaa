#pragma once
#include "core/files/MeasurementFile.h"

#include <string>
#include <vector>

class CVelmarDoc;

// What a measurement file takes of the document, and what it gives back.
Measurement CaptureMeasurement(const CVelmarDoc& doc, const std::string& gridPath);

// What could not be restored as it was saved.
struct RestoreOutcome {
    std::vector<std::string> missing; // files that could not be read (their slots stay off)
    std::vector<std::string> changed; // files read, but changed since the measurement was saved
    bool Clean() const { return missing.empty() && changed.empty(); }
};
// Loads the slots' files and sets the view, KU, grid and difference; the caller sends the hints.
RestoreOutcome RestoreMeasurement(CVelmarDoc& doc, const Measurement& m);
// One message for the operator naming every file missing or changed; empty when all is well.
std::string RestoreMessage(const RestoreOutcome& outcome);
