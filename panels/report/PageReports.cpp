/*
 * Connects the graph's print commands to the printed page and to the contact dialog, one shared
 * object serving its callers by forwarding each call with nothing kept in between.
 */
#include "panels/report/PageReports.h"

#include "panels/report/PrintedReport.h"
#include "panels/report/ReportDetailsDlg.h"

#include <QString>

namespace report {

bool PageReports::Print(QPrinter& printer, CVelmarDoc& doc, const ContactLines& contacts, QString* error)
{
    return PrintReport(printer, doc, contacts, error);
}

platform::WriteResult PageReports::WritePdf(CVelmarDoc& doc, const std::string& path, const ContactLines& contacts)
{
    return ::WriteReportPdf(doc, path, contacts);
}

std::optional<ContactLines> PageReports::EditContacts(const ContactLines& lines, QWidget* parent)
{
    CReportDetailsDlg dialog(lines, parent);
    // Cancel gives nullopt, so a caller can tell it from lines accepted unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Lines();
}

PageReports& TheReports()
{
    static PageReports reports;
    return reports;
}

} // namespace report
