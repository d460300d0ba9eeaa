#include "panels/GridPage.h"

#include "controls/ReportCtrl.h"
#include "panels/FormMemory.h"

GridPage::GridPage(CFormMemory& owner) : panel(owner) {}

GridPage::~GridPage() = default;

void GridPage::ReadSettings() {}

void GridPage::WriteSettings() const {}

void GridPage::CreateControls() {
    gridList = new CReportCtrl(&panel);
    gridList->CreateReport(&panel, 173);
    siteList = new CReportCtrl(&panel);
    siteList->CreateReport(&panel, 174);
}

CReportCtrl* GridPage::GridList() const { return gridList; }

CReportCtrl* GridPage::SiteList() const { return siteList; }

int GridPage::Layout(int W, int H, int h) {
    const int w1 = (W / 12) * 5;
    const int w2 = (W / 12) * 7;
    if (gridList)
        gridList->setGeometry(0, h, w1, H - h - 23);
    if (siteList)
        siteList->setGeometry(w1 + 5, h, w2, (H - h) / 3 * 2);
    return w1;
}

void GridPage::SetShown(bool shown) {
    if (gridList)
        gridList->setVisible(shown);
    if (siteList)
        siteList->setVisible(shown);
}

bool GridPage::TakeEnter(int) { return false; }

void GridPage::OnUpdate(long) {}

void GridPage::RelabelSpeedColumn(bool) {}

bool GridPage::OnCommand(int) { return false; }

bool GridPage::OnUpdateCommandUi(int, platform::CommandUi&) { return false; }
