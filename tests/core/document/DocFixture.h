#pragma once
#include "core/document/VelmarDoc.h"
#include "platform/Paths.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

// Points the settings file at a temporary folder for as long as it lives.
class ExecutableDirScope {
public:
    explicit ExecutableDirScope(const std::string& dir) { platform::SetExecutableDirForTests(dir); }
    ~ExecutableDirScope() { platform::SetExecutableDirForTests(""); }
    ExecutableDirScope(const ExecutableDirScope&) = delete;
    ExecutableDirScope& operator=(const ExecutableDirScope&) = delete;
};

// A document on a fresh settings folder (first start: defaults), with a view that records hints.
class DocTest : public ::testing::Test {
protected:
    DocTest() { doc->AddView(&view); }

    testsupport::TempDir dir;
    ExecutableDirScope scope{dir.Path()};
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    testsupport::RecordingView view;
};
