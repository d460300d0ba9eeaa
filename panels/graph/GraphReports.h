#pragma once
#include "core/files/ReportContacts.h"
#include "platform/WriteResult.h"

#include <optional>
#include <string>

class CVelmarDoc;
class QPrinter;
class QString;
class QWidget;

namespace report {
// The report's title, also the caption of its messages.
inline constexpr const char* kTitle = "Ondrix 5.1 ver. 2.4";
} // namespace report

// The printed report as the graph's print commands reach it. The report draws the graph's plot and
// table, so the graph knows it only through this; the application installs the report's own.
class GraphReports {
public:
    virtual ~GraphReports() = default;
    // The one-page report on `printer`; false with the reason in `error` when it was not printed.
    virtual bool Print(QPrinter& printer, CVelmarDoc& doc, const ContactLines& contacts, QString* error) = 0;
    // The same page as a PDF file at `path`, written as every other file is.
    virtual platform::WriteResult WritePdf(CVelmarDoc& doc, const std::string& path, const ContactLines& contacts) = 0;
    // The contact block's lines as the user leaves the dialog; nullopt when cancelled.
    virtual std::optional<ContactLines> EditContacts(const ContactLines& lines, QWidget* parent) = 0;
};
