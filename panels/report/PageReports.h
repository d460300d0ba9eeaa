#pragma once
#include "panels/graph/GraphReports.h"

namespace report {

// The graph's print commands served by the printed page.
class PageReports final : public GraphReports {
public:
    bool Print(QPrinter& printer, CVelmarDoc& doc, const ContactLines& contacts, QString* error) override;
    platform::WriteResult WritePdf(CVelmarDoc& doc, const std::string& path, const ContactLines& contacts) override;
    std::optional<ContactLines> EditContacts(const ContactLines& lines, QWidget* parent) override;
};

// The one every main graph uses.
PageReports& TheReports();

} // namespace report
