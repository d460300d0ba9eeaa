#include "panels/graph/FormDrawFixture.h"
#include "panels/report/LetterPage.h"

#include "core/units/DisplayFormats.h"
#include "core/files/TraceNote.h"
#include "panels/report/PageReports.h"
#include "panels/report/PrintedReport.h"
#include "panels/report/ReportDetailsDlg.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Surface.h"
#include "resources/Commands.h"
#include "support/SaveSurvival.h"
#include "support/gui/Modal.h"
#include "support/gui/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <string>
#include <vector>

using platform::ScopedDialogs;
using platform::ScriptedDialogs;

namespace {
// The main graph as the window has it: its print commands go to the printed page.
class PrintedReportTest : public FormDrawTest {
protected:
    PrintedReportTest() { panel->SetReports(&report::TheReports()); }
};
} // namespace

namespace {

using testsupport::HaveTool;
using testsupport::PdfPages;

QString Run(const char* tool, const QStringList& arguments)
{
    return testsupport::RunTool(tool, arguments);
}

// The page's text as a reader extracts it, runs of blanks squeezed to one space.
QString PdfText(const std::string& pdf)
{
    QString text =
        Run("pdftotext", {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

#define REQUIRE_PDF_TOOLS()                                                                                  \
    if (!HaveTool("pdftotext") || !HaveTool("pdfinfo"))                                                      \
    GTEST_SKIP() << "pdftotext/pdfinfo not installed (scripts/deps installs poppler-utils)"

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
        names.push_back(name.toStdString());
    return names;
}

// Fixes the time the pages say they were printed, for as long as it lives.
struct FixedClock {
    static constexpr std::int64_t kAt = 1797516185; // 15.12.2026, mid-afternoon
    FixedClock() { report::SetClockForTests([] { return kAt; }); }
    ~FixedClock() { report::SetClockForTests({}); }
    static std::string DateLine()
    {
        const platform::LocalTime t = platform::ToLocalTime(kAt);
        return "Дата печати: " + FormatDate(t, true) + " " + FormatTime(t);
    }
};

// pdftoppm's picture of the page at a low resolution: two routes that drew the same page give the
// same bytes.
QByteArray PageImage(const std::string& pdf, const QString& prefix)
{
    Run("pdftoppm", {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     QString::fromStdString(pdf), prefix});
    QFile png(prefix + QStringLiteral(".png"));
    return png.open(QIODevice::ReadOnly) ? png.readAll() : QByteArray();
}

// A two-site grid over 1000 positions: the first 100 at KU 1.5, the rest at KU 3.
void ApplyGrid(CVelmarDoc& doc)
{
    doc.sites = {GridSite{1.5, 10000, 0, 10000}, GridSite{3.0, 90000, 10000, 100000}};
    doc.gridName = "Город, участок 2";
    doc.gridLoaded = true;
    doc.gridInUse = true;
}

} // namespace

// The block's texts keep their inner runs of spaces; with a grid applied they are the grid's distances.
TEST(ReportMeasurements, TextsFollowTheDocument)
{
    struct Case {
        const char* what;
        void (*set)(CVelmarDoc&);
        std::vector<std::string> left, right;
    };
    const Case cases[] = {
        {"magnifier 4 around 500 of 1000",
         [](CVelmarDoc& d) {
             d.range = 1000;
             d.zoomLevel = 2;
             d.zoomCentre = 500;
             d.ku = 1.5;
         },
         {"КУ               1.500", "Лупа           4", "Разрешение   0.5000 м",
          "Начало микроплана 375.000 м"},
         {"К1               0.0000 м", "К2               0.0000 м", "L                 0.0000 м"}},
        {"V/2 and cursors 100, 40",
         [](CVelmarDoc& d) {
             d.range = 1000;
             d.velocityMode = true;
             d.ku = 1.5;
             d.cursor1.position = 100;
             d.cursor2.position = 40;
         },
         {"V/2              100.0", "Лупа           1", "Разрешение   2.0000 м", "Начало микроплана 0.000 м"},
         {"К1               100.0000 м", "К2               40.0000 м", "L                 60.0000 м"}},
        // 100 positions at KU 1.5 then KU 3: K1 at 200 lies 150 m out, not 200 m; one point near
        // K1 (the active cursor) covers 1 m, not 2 m.
        {"grid applied",
         [](CVelmarDoc& d) {
             d.range = 1000;
             d.ku = 1.5;
             d.cursor1.position = 200;
             d.cursor2.position = 40;
             ApplyGrid(d);
         },
         {"Сетка масштабов: Город, участок 2", "Лупа           1", "Разрешение   1.0000 м", "Начало микроплана 0.000 м"},
         {"К1               150.0000 м", "К2               40.0000 м", "L                 110.0000 м"}},
        {"grid loaded but not in use",
         [](CVelmarDoc& d) {
             d.range = 1000;
             d.ku = 1.5;
             d.cursor1.position = 200;
             ApplyGrid(d);
             d.gridInUse = false;
         },
         {"КУ               1.500", "Лупа           1", "Разрешение   2.0000 м", "Начало микроплана 0.000 м"},
         {"К1               200.0000 м", "К2               0.0000 м", "L                 200.0000 м"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir; // fresh settings for each document
        platform::SetExecutableDirForTests(dir.Path());
        CVelmarDoc doc;
        doc.cursor1.position = doc.cursor2.position = 0;
        c.set(doc);
        const report::MeasurementTexts texts = report::Measurements(doc);
        EXPECT_EQ(texts.left, c.left);
        EXPECT_EQ(texts.right, c.right);
    }
    platform::SetExecutableDirForTests("");
}

// Rules, title, table and plot frame where the page coordinates put them: a 100 dpi page of
// 850 x 1100 pixels is 216 x 279 mm, so 4r = 864 and the bottom rule lies at 3.9 x 279 = 1088.
TEST_F(PrintedReportTest, PageGeometryOnAnImage)
{
    Show(0, Constant(20));
    Start();
    Refresh();
    QImage paper(850, 1100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    paper.fill(Qt::white);
    {
        platform::Surface page(&paper, platform::Surface::Mode::Printer);
        ASSERT_EQ(page.PageWidthMm(), 216);
        ASSERT_EQ(page.PageHeightMm(), 279);
        report::DrawPage(page, *doc, *panel, report::PageDetails{});
    }
    const auto ink = [&](int x, int y) { return qGray(paper.pixel(x, y)) < 128; };
    const auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += ink(x, y);
        return n;
    };
    // Rules two units thick at y 80, under the title (th + 82), and at the bottom.
    QImage same(10, 10, QImage::Format_RGB32);
    same.setDotsPerMeterX(3937);
    same.setDotsPerMeterY(3937);
    platform::Surface probe(&same, platform::Surface::Mode::Printer);
    probe.SelectFont(platform::FontSpec{"Arial", 24, true});
    const int th = probe.TextExtent(report::kTitle).cy;
    ASSERT_NEAR(th, 24, 1);
    for (const int y : {80, th + 82, 1088}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(ink(81, y - 1) && ink(81, y) && ink(849, y)) << "rule from x 80 to the page's right";
        EXPECT_FALSE(ink(79, y));
        EXPECT_FALSE(ink(700, y - 3) || ink(700, y + 2));
    }
    EXPECT_GT(inkIn(100, 81, 400, th + 80), 200) << "title between the two top rules";
    EXPECT_EQ(inkIn(0, 81, 95, th + 80), 0);
    EXPECT_GT(inkIn(604, 30, 849, 72), 50) << "contact block above the top rule";
    EXPECT_EQ(inkIn(0, 30, 590, 72), 0);
    // The line of the printing date between the title's rule and the table.
    EXPECT_GT(inkIn(100, th + 84, 300, 128), 50);
    EXPECT_EQ(inkIn(0, th + 84, 95, 128), 0);
    // Table header row and one trace row at (90, 130), across 864 - 120 = 744 units.
    EXPECT_TRUE(ink(90, 137) && ink(90 + 743, 137) && ink(90, 151));
    EXPECT_FALSE(ink(90 + 745, 137));
    EXPECT_TRUE(ink(100, 130) && ink(100, 143) && ink(100, 157));
    EXPECT_FALSE(ink(100, 160));
    // Plot frame (0, 0, 4r - 120, 400) at (90, 240).
    EXPECT_TRUE(ink(90, 400) && ink(834, 400) && ink(500, 240) && ink(500, 640));
    EXPECT_FALSE(ink(89, 400) || ink(835, 400) || ink(500, 239) || ink(500, 641));
    // Measurement block from 3 x 279 + 60 = 897 down, left column at 100, right one at 2r = 432.
    EXPECT_GT(inkIn(100, 897, 300, 970), 100);
    EXPECT_GT(inkIn(432, 897, 640, 950), 100);
    EXPECT_EQ(inkIn(0, 645, 849, 890), 0) << "nothing between the plot and the block";
}

TEST_F(PrintedReportTest, PdfHoldsTheReportAsSearchableText)
{
    REQUIRE_PDF_TOOLS();
    TraceSlot& slot = Show(0, Constant(20));
    slot.name = "line_A_open_1km.tdr";
    slot.range = 500;
    doc->range = 1000;
    doc->zoomLevel = 2;
    doc->zoomCentre = 500;
    doc->cursor1.position = 500;
    doc->cursor2.position = 400;
    Start();
    Refresh();
    const std::string pdf = dir.File("report.pdf");
    QString error;
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    for (const char* expected :
         {"Ondrix 5.1 ver. 2.4", "Телефон: +7 (000) 000-00-00", "КУ 1.500", "Лупа 4", "Разрешение 0.5000 м",
          "Начало микроплана 375.000 м", "К1 500.0000 м", "К2 400.0000 м", "L 100.0000 м", "П1",
          // Table cells that fit on paper are printed whole, the hidden date and time included.
          "500.000", "00:00:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The plot's labels are text too: the window 375 … 625 m.
    EXPECT_TRUE(text.contains(QStringLiteral("400")));
    // Nothing of the document changed for the page.
    EXPECT_EQ(doc->zoomLevel, 2);
    EXPECT_EQ(doc->cursor1.position, 500);
}

TEST_F(PrintedReportTest, PdfOfAnEmptyDocumentAndOfAGrid)
{
    REQUIRE_PDF_TOOLS();
    doc->range = 1000;
    doc->cursor1.position = 200;
    doc->cursor2.position = 40;
    Start();
    Refresh();
    const std::string empty = dir.File("empty.pdf");
    ASSERT_TRUE(WriteReportPdf(*doc, empty, DefaultContactLines()).Ok());
    EXPECT_EQ(PdfPages(empty), 1);
    QString text = PdfText(empty);
    // No trace: header, the table's header row, the plot's labels and the block are all there.
    for (const char* expected : {"Ondrix 5.1 ver. 2.4", "№", "-120", "Лупа 1", "К1 200.0000 м"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    doc->velocityMode = true;
    ApplyGrid(*doc);
    Refresh();
    const std::string grid = dir.File("grid.pdf");
    ASSERT_TRUE(WriteReportPdf(*doc, grid, DefaultContactLines()).Ok());
    text = PdfText(grid);
    // The block names the grid its distances follow, not a single speed they do not use.
    for (const char* expected : {"Сетка масштабов: Город, участок 2", "К1 150.0000 м", "К2 40.0000 м", "L 110.0000 м"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("V/2 100.0"))) << text.toStdString();
}

// The file appears complete or not at all, and the PDF keeps every writer's promise: the old file
// whole on any failure with its reason, its mode kept (the umask's for a new one), a read-only file or
// a link in its place left alone, temporaries of killed writes cleared.
TEST_F(PrintedReportTest, PdfKeepsEveryWritersPromise)
{
    Start();
    const std::string pdf = dir.File("out.pdf");
    testsupport::WriteBytes(pdf, "old");
#ifdef _WIN32
    // Windows has no fork for a process that is gone, and no modes or umask to keep.
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    const std::string bytes = testsupport::ReadBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
    const std::vector<std::string> before = FilesIn(dir.Path());
#else
    ::chmod(pdf.c_str(), 0600);
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string stale = "." + std::string("out.pdf") + ".tmp-" + std::to_string(gone) + "-0";
    testsupport::WriteBytes(dir.File(stale), "%PDF-partial");
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    const std::string bytes = testsupport::ReadBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the old file's mode";
    // No temporary left behind, the killed write's removed; the panel's settings file is not rewritten.
    for (const std::string& name : FilesIn(dir.Path()))
        EXPECT_TRUE(name == "out.pdf" || name == "param.ini") << name;

    const mode_t previous = ::umask(027);
    const std::string fresh = dir.File("new.pdf");
    EXPECT_TRUE(WriteReportPdf(*doc, fresh, DefaultContactLines()).Ok());
    ::umask(previous);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the umask's mode";
    std::filesystem::remove(fresh);

    // Under a file size limit (a full disk to the writer) the job fails with the reason.
    const std::vector<std::string> before = FilesIn(dir.Path());
    const int full = testsupport::RunOnFullDisk([&] { return WriteReportPdf(*doc, pdf, DefaultContactLines()).SystemError(); });
    EXPECT_EQ(platform::WriteResult::FromErrno(full).Reason(), "превышен допустимый размер файла");
    EXPECT_EQ(testsupport::ReadBytes(pdf), bytes);
    EXPECT_EQ(FilesIn(dir.Path()), before);
#endif

    testsupport::WriteBytes(dir.File("locked.pdf"), "locked");
    ::chmod(dir.File("locked.pdf").c_str(), 0444);
    testsupport::WriteBytes(dir.File("elsewhere"), "keep");
    const bool linked = testsupport::MakeSymlink(dir.File("elsewhere"), dir.File("link.pdf"));
    if (!linked)
        std::printf("skipped \"a link\": %s\n", testsupport::kNoLinksHere);
    std::filesystem::create_directory(dir.File("folder.pdf"));
    struct Bad {
        const char* what;
        std::string path;
        const char* reason;
    };
    for (const Bad& bad : {Bad{"missing folder", dir.File("none/out.pdf"), "папка не найдена"},
                           Bad{"a folder", dir.File("folder.pdf"), "на месте файла находится папка или устройство"},
                           Bad{"empty", "", "папка не найдена"},
                           Bad{"read-only file", dir.File("locked.pdf"), "файл только для чтения"},
                           Bad{"a link", dir.File("link.pdf"), "это символическая ссылка"}}) {
        SCOPED_TRACE(bad.what);
        if (!linked && bad.reason == std::string("это символическая ссылка"))
            continue;
        EXPECT_EQ(WriteReportPdf(*doc, bad.path, DefaultContactLines()).Reason(), bad.reason);
    }
    EXPECT_EQ(testsupport::ReadBytes(dir.File("locked.pdf")), "locked");
    EXPECT_EQ(testsupport::ReadBytes(dir.File("elsewhere")), "keep");
    if (linked)
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.pdf")));
    EXPECT_EQ(FilesIn(dir.Path()).size(), before.size() + (linked ? 3 : 2));
}

TEST_F(PrintedReportTest, PrintAndSaveCommands)
{
    Show(0, Constant(20));
    Start();
    Refresh();
    ScriptedDialogs dialogs;
    ScopedDialogs installed(dialogs);

    // Cancel: no job, no message.
    EXPECT_TRUE(panel->RouteCommand(cmd::Print));
    ASSERT_EQ(dialogs.printDialogs.size(), 1u);
    const platform::PrintRequest& request = dialogs.printDialogs[0];
    EXPECT_FALSE(request.allowSelection);
    EXPECT_FALSE(request.allowPageRange);
    EXPECT_TRUE(request.collateCopies);
    EXPECT_EQ(request.fromPage, 1);
    EXPECT_EQ(request.toPage, 1);
    EXPECT_TRUE(dialogs.messages.empty());

    // Printing to a PDF file from the dialog.
    const std::string printed = dir.File("printed.pdf");
    dialogs.AnswerPrint(printed);
    panel->RouteCommand(cmd::Print);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(printed)));
    EXPECT_TRUE(dialogs.messages.empty());
    // A printer that cannot start reports it.
    dialogs.AnswerPrint(dir.File("none/printed.pdf"));
    panel->RouteCommand(cmd::Print);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Error);

    // The direct PDF path: a save dialog for the name, then the file.
    const std::string saved = dir.File("saved.pdf");
    dialogs.AnswerFile(saved);
    EXPECT_TRUE(panel->RouteCommand(cmd::SaveReportPdf));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0].save);
    EXPECT_EQ(dialogs.fileDialogs[0].request.defaultExtension, "pdf");
    EXPECT_TRUE(dialogs.fileDialogs[0].request.confirmOverwrite);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(saved)));
    dialogs.AnswerFile(std::nullopt);
    panel->RouteCommand(cmd::SaveReportPdf);
    dialogs.AnswerFile(dir.File("none/saved.pdf"));
    panel->RouteCommand(cmd::SaveReportPdf);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // Named with the reason, as every writer's failure is.
    EXPECT_EQ(dialogs.messages[0].text, "Не удалось записать файл «" + dir.File("none/printed.pdf") + "»: папка не найдена.");
    EXPECT_EQ(dialogs.messages[1].text, "Не удалось записать файл «" + dir.File("none/saved.pdf") + "»: папка не найдена.");
    testsupport::WriteBytes(dir.File("locked.pdf"), "locked");
    ::chmod(dir.File("locked.pdf").c_str(), 0444);
    dialogs.AnswerFile(dir.File("locked.pdf"));
    panel->RouteCommand(cmd::SaveReportPdf);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text, "Не удалось записать файл «" + dir.File("locked.pdf") + "»: файл только для чтения.");
    EXPECT_EQ(testsupport::ReadBytes(dir.File("locked.pdf")), "locked");

    if (HaveTool("pdftotext"))
        for (const std::string& pdf : {printed, saved}) {
            EXPECT_EQ(PdfPages(pdf), 1);
            EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Лупа 1"))) << pdf;
        }
}

namespace {

// Three traces with long names and the widest numbers a header holds, markers inside the window.
const char* const kLongNames[] = {"line_A_open_1km", "feeder_C_wet_2km", "trunk_D_short_8km"};

} // namespace

// Every text of the printed columns is on the page whole and the header reads as one line; return
// loss is printed only while it is on.
TEST_F(PrintedReportTest, PdfTableKeepsEveryTextWhole)
{
    REQUIRE_PDF_TOOLS();
    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = Show(k, Constant(20 * k));
        slot.name = kLongNames[k];
        slot.range = 128000;
        slot.pulse = 12000;
        slot.averaging = 1024;
        slot.marker1 = 100 + 100 * k;
        slot.marker2 = 1059.5 + k;
    }
    doc->range = 2000;
    doc->ku = 1.0;
    Start();
    for (const bool returnLoss : {false, true}) {
        SCOPED_TRACE(returnLoss);
        doc->returnLossMode = returnLoss;
        Refresh(hint::ReturnLoss);
        const std::string pdf = dir.File("table.pdf");
        ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
        const QString text = PdfText(pdf);
        for (int row = 0; row < 3; ++row)
            for (int column : CFormDraw::PrintedColumns(*doc))
                EXPECT_TRUE(text.contains(QString::fromStdString(Cell(row, column))))
                    << Cell(row, column) << "\n" << text.toStdString();
        const QString header = returnLoss ? QStringLiteral("Смещение Обр. потери М1") : QStringLiteral("Смещение М1");
        EXPECT_TRUE(text.contains(QStringLiteral("№ Название файла Масштаб Импульс КУ Осреднение Усиление Соглас. ") +
                                  header + QStringLiteral(" М2 Дата Время")))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Обр. потери")), returnLoss);
    }
}

// On paper each trace keeps its slot's colour and its own dash: P1 solid, P2 dotted, P3 dashed; the
// marker tags name their slot.
TEST_F(PrintedReportTest, PaperTellsTheSlotsApart)
{
    const int levels[] = {60, 0, -60};
    for (int k = 0; k < 3; ++k)
        Show(k, Constant(levels[k]));
    doc->showMarkers = false;
    Start();
    Refresh(hint::Markers);
    const QImage paper = DrawnLetterPage(*doc, *panel);
    // The plot's frame lies from x 90 to 834 and y 240 to 640 on this page.
    const QRgb colours[] = {qRgb(200, 0, 0), qRgb(255, 153, 0), qRgb(200, 0, 200)};
    int gaps[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        int row = -1, most = 0;
        for (int y = 240; y < 640; ++y) {
            int n = 0;
            for (int x = 90; x < 834; ++x)
                n += paper.pixel(x, y) == colours[k];
            if (n > most) {
                most = n;
                row = y;
            }
        }
        ASSERT_GE(row, 0) << "no pixel in the slot's colour";
        bool inside = false;
        int first = -1, last = -1;
        // Short of the tag at the trace's right end.
        for (int x = 90; x < 800; ++x) {
            const bool on = paper.pixel(x, row) == colours[k];
            if (on && first < 0)
                first = x;
            if (on)
                last = x;
            gaps[k] += inside && !on && first >= 0;
            inside = on;
        }
        EXPECT_GT(last - first, 600) << "the trace spans the plot";
        EXPECT_GT(most, 300) << "a line, not a few pixels";
    }
    EXPECT_LE(gaps[0], 1);
    EXPECT_GT(gaps[1], 60);
    EXPECT_GT(gaps[2], 10);
    EXPECT_LT(gaps[2], 60);

    if (!HaveTool("pdftotext"))
        return;
    doc->showMarkers = true;
    for (int k = 0; k < 3; ++k) {
        doc->slots[static_cast<std::size_t>(k)].marker1 = 2 + 5 * k;
        doc->slots[static_cast<std::size_t>(k)].marker2 = 9;
    }
    const std::string pdf = dir.File("tags.pdf");
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    const QString text = PdfText(pdf);
    for (const char* tag : {"М1 П1", "М1 П2", "М1 П3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(tag))) << tag << "\n" << text.toStdString();
}

// Under the title: the time of printing and, while a grid is applied, its name. The contact block
// carries the lines set in "Реквизиты для отчета...", kept in the settings for the next start.
TEST_F(PrintedReportTest, DateGridAndOrganisationOnThePage)
{
    REQUIRE_PDF_TOOLS();
    FixedClock clock;
    ScriptedDialogs dialogs;
    ScopedDialogs installed(dialogs);
    Show(0, Constant(20));
    Start();
    const std::string ini = CVelmarDoc::SettingsPath();
    const std::string before = testsupport::ReadBytes(ini);

    // Opened and left with "Сохранить" unchanged, or cancelled: the settings file is not touched.
    testsupport::WhenModalShows<CReportDetailsDlg>([](CReportDetailsDlg* d) {
        EXPECT_EQ(d->LineEdit(0)->text().toStdString(), DefaultContactLines()[0]);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(panel->RouteCommand(cmd::ReportDetails));
    testsupport::WhenModalShows<CReportDetailsDlg>([](CReportDetailsDlg* d) {
        d->LineEdit(0)->setText(QStringLiteral("не сохранится"));
        d->reject();
    });
    panel->RouteCommand(cmd::ReportDetails);
    EXPECT_EQ(testsupport::ReadBytes(ini), before);

    const ContactLines mine = {"ООО \"Кабельные сети\", г. Тверь", "ул. Речная, 5, тел. 8 (4822) 00-00-00", ""};
    testsupport::WhenModalShows<CReportDetailsDlg>([&mine](CReportDetailsDlg* d) {
        for (int i = 0; i < 3; ++i)
            d->LineEdit(i)->setText(QString::fromStdString(mine[static_cast<std::size_t>(i)]));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    panel->RouteCommand(cmd::ReportDetails);
    EXPECT_EQ(panel->Contacts(), mine);
    EXPECT_EQ(ReadContactLines(ini), mine);
    EXPECT_EQ(CFormDraw().Contacts(), mine) << "read again at the next start";
    EXPECT_TRUE(dialogs.messages.empty());

    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        if (grid)
            ApplyGrid(*doc);
        Refresh();
        const std::string pdf = dir.File("page.pdf");
        dialogs.AnswerFile(pdf);
        panel->RouteCommand(cmd::SaveReportPdf);
        const QString text = PdfText(pdf);
        for (const std::string& line : {mine[0], mine[1], FixedClock::DateLine()})
            EXPECT_TRUE(text.contains(QString::fromStdString(line))) << line << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Телефон")));
        EXPECT_EQ(text.contains(QStringLiteral("Сетка масштабов: Город, участок 2")), grid) << text.toStdString();
    }
}

// "Печать..." to a PDF file and "Сохранить отчет в PDF..." draw one page: the same A4 page, the same
// text and the same picture; only the files' metadata differ.
TEST_F(PrintedReportTest, PrintAndPdfRoutesGiveTheSamePage)
{
    REQUIRE_PDF_TOOLS();
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm not installed";
    FixedClock clock;
    for (int k = 0; k < 3; ++k)
        Show(k, Constant(30 * k - 30)).name = kLongNames[k];
    doc->range = 1000;
    doc->zoomLevel = 1;
    doc->zoomCentre = 300;
    doc->cursor1.position = 150;
    ApplyGrid(*doc);
    Start();
    Refresh();
    ScriptedDialogs dialogs;
    ScopedDialogs installed(dialogs);
    const std::string printed = dir.File("printed.pdf"), saved = dir.File("saved.pdf");
    dialogs.AnswerPrint(printed);
    panel->RouteCommand(cmd::Print);
    dialogs.AnswerFile(saved);
    panel->RouteCommand(cmd::SaveReportPdf);
    ASSERT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(PdfText(printed), PdfText(saved));
    EXPECT_TRUE(PdfText(saved).contains(QString::fromStdString(FixedClock::DateLine())));
    const QString info = ::Run("pdfinfo", {QString::fromStdString(printed)});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_EQ(info.section(QStringLiteral("Page size:"), 1, 1).section(QLatin1Char('\n'), 0, 0),
              ::Run("pdfinfo", {QString::fromStdString(saved)})
                  .section(QStringLiteral("Page size:"), 1, 1)
                  .section(QLatin1Char('\n'), 0, 0));
    const QByteArray a = PageImage(printed, QString::fromStdString(dir.File("a")));
    const QByteArray b = PageImage(saved, QString::fromStdString(dir.File("b")));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a == b) << "the two routes drew different pictures";
}

// Under the table, one line per shown trace that has a note, in the trace's colour, cut to the
// page's width; a trace without a note has no line, and the page stays one.
TEST_F(PrintedReportTest, NotesOfTheShownTracesUnderTheTable)
{
    for (int k = 0; k < 3; ++k)
        Show(k, Constant(20 * k)).folder = dir.Path();
    ASSERT_TRUE(WriteTraceNote(NotePath(dir.Path(), "trace1"),
                               {"АТС-5", "ТПП 100x2", "17", "Иванов", "обрыв\nу муфты"}));
    ASSERT_TRUE(WriteTraceNote(NotePath(dir.Path(), "trace3"), {"", "", "", "", std::string(300, 'z') + " конец"}));
    Start();

    const std::vector<report::NoteLine> lines = report::NoteLinesOf(*doc);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "П1: Объект АТС-5, Кабель ТПП 100x2, Пара 17, Оператор Иванов, обрыв у муфты");
    EXPECT_EQ(lines[0].colour, doc->slots[0].colour);
    EXPECT_EQ(lines[1].colour, doc->slots[2].colour);

    // Between the table (from 130 down) and the plot (from 240): each line in its slot's colour,
    // nothing in the colour of the slot without a note.
    const QImage paper = DrawnLetterPage(*doc, *panel);
    const auto near = [](QRgb pixel, platform::Rgb c) {
        return std::abs(qRed(pixel) - c.r) < 40 && std::abs(qGreen(pixel) - c.g) < 40 && std::abs(qBlue(pixel) - c.b) < 40;
    };
    int counts[3] = {0, 0, 0};
    for (int y = 130; y < 240; ++y)
        for (int x = 0; x < paper.width(); ++x)
            for (int k = 0; k < 3; ++k)
                counts[k] += near(paper.pixel(x, y), doc->slots[static_cast<std::size_t>(k)].colour);
    EXPECT_GT(counts[0], 10);
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[2], 10);

    REQUIRE_PDF_TOOLS();
    const std::string pdf = dir.File("notes.pdf");
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromStdString(lines[0].text))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("П3: zzzz"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("z…"))) << "cut to the page";
    EXPECT_FALSE(text.contains(QStringLiteral("конец")));
    EXPECT_FALSE(text.contains(QStringLiteral("П2:")));
}
