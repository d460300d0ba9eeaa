/*
 * Runs command-line tools and hands back their standard output as text, from which the page count
 * is parsed.
 */
#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <string>

// The poppler tools a PDF is read back with.
namespace testsupport {

inline bool HaveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

inline QString RunTool(const char* tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(tool), arguments);
    // False after 30 seconds or when the tool cannot start; the empty result then makes PdfPages
    // give -1.
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPages(const std::string& pdf)
{
    // "Pages:   12" captures "12", giving 12.
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(RunTool("pdfinfo", {QString::fromStdString(pdf)}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace testsupport
