#pragma once
#include <cstdint>
#include <string>

class CMainFrame;
class CVelmarDoc;

namespace testsupport {
class RandomDialogs;
}

namespace monkey {

struct RunSetup {
    std::uint64_t seed = 1;
    long actions = 0;
    std::string folder;    // the data folder watched for changes
    std::string vanishing; // a file of it removed before action number vanishAt + 1
    long vanishAt = 0;
    // The driver's own check: action number deferredWriteAt (1-based; 0: none) writes nothing itself
    // but posts a write of probe.pie for later, which must be charged to it.
    long deferredWriteAt = 0;
};

// Performs the run's actions on the shown frame, checks the document and the data folder after
// each, and returns once every window they opened is closed again. Any fault ends the process
// through Fail().
void RunActions(const RunSetup& setup, CMainFrame& frame, CVelmarDoc& doc, testsupport::RandomDialogs& dialogs);

} // namespace monkey
