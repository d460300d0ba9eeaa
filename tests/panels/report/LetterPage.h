#pragma once
#include "panels/report/PrintedReport.h"
#include "platform/qt/Surface.h"

#include <QImage>

// The printed page on a white 100 dpi image of 850 x 1100 pixels (216 x 279 mm).
inline QImage DrawnLetterPage(const CVelmarDoc& doc, CFormDraw& panel)
{
    QImage paper(850, 1100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    paper.fill(Qt::white);
    platform::Surface page(&paper, platform::Surface::Mode::Printer);
    report::DrawPage(page, doc, panel, report::PageDetails{});
    return paper;
}
