#pragma once
#include "controls/ReportCtrl.h"
#include "core/files/ReportContacts.h"
#include "panels/graph/CsvExportDlg.h"
#include "panels/base/FormView.h"
#include "panels/graph/ImageExportDlg.h"
#include "platform/WheelNotches.h"
#include "plot/ScreenWnd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CForm;
class GraphReports;
class CVelmarDoc;
enum class CursorId;
class QMenu;

// The table's "Обр. потери" in dB from the raw bytes under K1 and K2.
int ReturnLossDb(std::int32_t atCursor1, std::int32_t atCursor2);

// The main graph: the visible window of P1..P3 with cursors and markers, and below it the table of
// the shown traces' parameters. Wheel and clicks over the graph go to the document by mouse mode.
class CFormDraw : public FormView {
    Q_OBJECT
public:
    // Plot series indices; the order of creation fixes them.
    static constexpr int kCursor1Series = 0, kCursor2Series = 1, kFirstTraceSeries = 2,
                         kFirstMarkerSeries = 5, kDifferenceSeries = 11;
    static constexpr int kPlotId = 154, kTableId = 158;
    static constexpr int kColumnName = 1, kColumnSpeed = 4;
    // The first cell of the difference trace's row.
    static constexpr const char* kDifferenceRowTag = "Р";

    explicit CFormDraw(QWidget* parent = nullptr);
    // A panel that only draws the printed report: it neither reads nor writes SAVE.
    struct ReportOnly {};
    explicit CFormDraw(ReportOnly);
    ~CFormDraw() override; // writes SAVE

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;
    void OnDraw(platform::Surface& surface) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    // The mode menu as it would pop up now (ticks and enables set); its items route to this panel.
    std::unique_ptr<QMenu> BuildContextMenu();

    // The print dialog, then the one-page report on the chosen printer; Cancel does nothing.
    void Print();
    // A file dialog for the name, then the same page written as a PDF file.
    void SaveReportPdf();
    // "Сохранить данные в CSV": the rows and separator, a file dialog, then the visible window's
    // table of the shown traces; a failed write says why.
    void SaveCsv();
    // "Сохранить изображение": as on screen or at a chosen size, a file dialog, then the PNG file of
    // the plot (with the overview above it while that is open); a failed write says why.
    void SaveImage();
    // The overview whose picture goes above the graph's while it is shown (the frame's; may be null).
    void SetOverview(CForm* form) { overview = form; }
    // Who prints the report and edits its contact block; without it the print commands are off.
    void SetReports(GraphReports* printing) { reports = printing; }
    // "Реквизиты для отчета": the contact block's lines, kept in the settings as soon as they change.
    void EditReportDetails();

    // The table's columns as the screen shows them, with the date and time it leaves out: the
    // columns of the printed table.
    static std::vector<int> PrintedColumns(const CVelmarDoc& doc);
    const ContactLines& Contacts() const { return contacts; }

    bool TableShown() const { return tableShown; }
    const std::string& SaveFolder() const { return saveFolder; }
    CScreenWnd& Plot() { return plot; }
    CReportCtrl& Table() { return table; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    void GeneralRefresh();
    void InitialFill();
    void RefillTable();
    void SetColumnWidths();
    void LayoutWithTable();
    void LayoutWithoutTable();
    void SpeedColumnTitle();
    void OnPlotClicked();
    // A press on a cursor's line takes that cursor along until the button comes up.
    void OnPlotPressed();
    void OnPlotDragged();
    void RefreshDifference(double left, double p, int c1, int c2);

    CFormDraw(QWidget* parent, bool keepsSettings);
    int FileNameMinWidth() const;

    CReportCtrl table;
    CScreenWnd plot;
    std::string saveFolder;
    CsvExportChoice csvChoice; // the last one, for the next time
    ImageExportChoice imageChoice;
    CForm* overview = nullptr;
    GraphReports* reports = nullptr;
    ContactLines contacts = DefaultContactLines();
    bool keepsSettings = true;
    bool tableShown = true;
    platform::WheelNotches wheelNotches;
    std::optional<CursorId> draggedCursor;
    std::string differenceRow; // the table's text of D; empty while D is not shown
};
