#pragma once
#include "platform/WriteResult.h"

#include <string>

class QWidget;

// Tells the operator, in one error box, that `path` was not written and why; `consequence` (when
// given) follows on its own line. Nothing is shown for a write that succeeded. Returns result.Ok().
bool ReportWriteFailure(QWidget* parent, const std::string& path, const platform::WriteResult& result,
                        const std::string& consequence = {});
