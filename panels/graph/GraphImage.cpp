#include "panels/graph/GraphImage.h"

#include "core/document/Hints.h"
#include "core/files/PngFile.h"
#include "core/document/VelmarDoc.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "platform/Files.h"
#include "platform/qt/Surface.h"

#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

namespace {

// The pictures one under the other, in device pixels, keeping the lower one's pixel ratio.
QImage Stack(const QImage& top, const QImage& bottom)
{
    if (top.isNull())
        return bottom;
    if (bottom.isNull())
        return top;
    QImage out(std::max(top.width(), bottom.width()), top.height() + bottom.height(), QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter painter(&out);
        // Whole device pixels: at a ratio of 1.25 a logical offset would smear a row.
        QImage upper = top, lower = bottom;
        upper.setDevicePixelRatio(1.0);
        lower.setDevicePixelRatio(1.0);
        painter.drawImage(0, 0, upper);
        painter.drawImage(0, top.height(), lower);
    }
    out.setDevicePixelRatio(bottom.devicePixelRatio());
    return out;
}

// One panel's painting on a picture of its size.
QImage Paint(FormView& panel, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    {
        platform::Surface surface(&image);
        panel.OnDraw(surface);
    } // the painter ends before the picture is handed on
    return image;
}

// A view of the document for as long as it lives.
class Attached {
public:
    Attached(CVelmarDoc& d, FormView& v) : doc(d), view(v) { doc.AddView(&view); }
    ~Attached() { doc.RemoveView(&view); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    CVelmarDoc& doc;
    FormView& view;
};

} // namespace

QImage ScreenGraphImage(CFormDraw& graph, CForm* overview)
{
    const QRect plot = graph.Plot().geometry();
    if (plot.isEmpty())
        return {};
    const QImage main = graph.grab(plot).toImage().convertToFormat(QImage::Format_RGB32);
    if (overview == nullptr || overview->width() <= 0 || overview->height() <= 0)
        return main;
    return Stack(overview->grab().toImage().convertToFormat(QImage::Format_RGB32), main);
}

QImage DrawnGraphImage(CVelmarDoc& doc, const ImageSize& size, double overviewShare)
{
    if (!ImageSizeAllowed(size))
        return {};
    const double share = std::isfinite(overviewShare) ? std::clamp(overviewShare, 0.0, 0.5) : 0.0;
    const int overviewHeight = static_cast<int>(std::lround(size.height * share));
    const int graphHeight = size.height - overviewHeight;

    // Panels of their own, never shown, refreshed from the document as the screen's are; a view paints
    // what it reads from its document (the event marks), so it stays attached until it has painted.
    // Sized only after its first layout; the plot alone takes the picture, the table is not part of it.
    const auto paintPanel = [&doc, &size](auto& panel, int height) {
        panel.resize(0, 0);
        const Attached view(doc, panel);
        panel.OnInitialUpdate();
        panel.OnUpdate(nullptr, hint::General);
        panel.resize(size.width, height);
        panel.Plot().SetPlacement(0, 0, size.width, height, false);
        return Paint(panel, size.width, height);
    };
    CFormDraw graph{CFormDraw::ReportOnly{}};
    const QImage main = paintPanel(graph, graphHeight);
    if (overviewHeight <= 0)
        return main;
    CForm overview;
    return Stack(paintPanel(overview, overviewHeight), main);
}

platform::WriteResult WritePngImage(const std::string& path, const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const std::string bytes =
        EncodePng(reinterpret_cast<const std::uint32_t*>(rgb.constBits()), rgb.width(), rgb.height(),
                  static_cast<std::size_t>(rgb.bytesPerLine()) / sizeof(std::uint32_t));
    if (bytes.empty())
        return platform::WriteResult::FromErrno(ENOMEM); // a picture in memory fails to encode only for want of it
    return platform::WriteFileAtomic(path, bytes);
}
