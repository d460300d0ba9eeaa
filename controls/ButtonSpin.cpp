/*
 * Draws and handles a small push button that carries one of four arrow glyphs and belongs to a
 * spin control. The constructor wraps the glyph drawing in an icon whose callback paints a pixmap
 * for the requested pixel ratio and mode, and paintEvent later takes that pixmap from the icon and
 * centres it on a face it draws itself. A left release goes through the normal button handling
 * first and is then passed to the owner with its screen position.
 */
#include "controls/ButtonSpin.h"

#include "controls/HSpin.h"
#include "platform/qt/IconArt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <cstdlib>

namespace {

constexpr int kIconWidth = 10; // glyph 9 x 7 plus one pixel for the etched shadow
constexpr int kIconHeight = 8;

enum class Direction { Left, Right };

// A triangle 4 wide and 7 high in the box starting at x0, pointing left or right.
void FillTriangle(QPainter& p, int x0, Direction direction, const QColor& colour, int dx, int dy)
{
    for (int y = 0; y < 7; ++y) {
        // The rows widen to the middle and narrow again: y = 0 gives 1 pixel, y = 3 gives 4, y = 6
        // gives 1. Pointing left, the right edge stays at x0 + 4, so the tip row starts at x0.
        const int span = 4 - std::abs(y - 3); // 1 … 4 pixels
        const int x = direction == Direction::Left ? x0 + 4 - span : x0;
        p.fillRect(x + dx, y + dy, span, 1, colour);
    }
}

void FillBar(QPainter& p, int x, const QColor& colour, int dx, int dy)
{
    p.fillRect(x + dx, dy, 2, 7, colour);
}

void DrawGlyph(QPainter& p, int id, const QColor& colour, int dx, int dy)
{
    switch (id) {
    case 0:
        FillBar(p, 1, colour, dx, dy);
        FillTriangle(p, 4, Direction::Left, colour, dx, dy);
        break;
    case 1:
        FillTriangle(p, 2, Direction::Left, colour, dx, dy);
        break;
    case 2:
        FillTriangle(p, 3, Direction::Right, colour, dx, dy);
        break;
    // Any id other than 0, 1 or 2 ends up here.
    default:
        FillTriangle(p, 1, Direction::Right, colour, dx, dy);
        FillBar(p, 6, colour, dx, dy);
        break;
    }
}

QPixmap GlyphPixmap(int id, qreal ratio, bool disabled, const QPalette& palette)
{
    QPixmap pixmap(qRound(kIconWidth * ratio), qRound(kIconHeight * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(ratio, ratio);
    if (disabled) {
        // Etched grey, as disabled pictures of buttons look: a light copy one pixel down-right.
        DrawGlyph(p, id, palette.color(QPalette::Disabled, QPalette::Light), 1, 1);
        // Drawn second, so it covers the light copy where the two overlap.
        DrawGlyph(p, id, palette.color(QPalette::Disabled, QPalette::Mid), 0, 0);
    } else {
        DrawGlyph(p, id, palette.color(QPalette::Active, QPalette::ButtonText), 0, 0);
    }
    return pixmap;
}

} // namespace

CButtonSpin::CButtonSpin(QWidget* parent, int id, CHSpin* ownerSpin)
    : QAbstractButton(parent), buttonId(id), owner(ownerSpin)
{
    setFocusPolicy(Qt::NoFocus); // the field keeps the focus, so typing goes on after a click
    setIcon(MakeIcon(id, palette()));
    setIconSize(QSize(kIconWidth, kIconHeight));
}

QIcon CButtonSpin::MakeIcon(int id, const QPalette& palette)
{
    platform::IconPictures pictures;
    // The palette is captured by value, since the parameter is a reference that the callback may
    // outlive.
    pictures.picture = [id, palette](QSize, qreal ratio, QIcon::Mode mode) {
        return GlyphPixmap(id, ratio, mode == QIcon::Disabled, palette);
    };
    pictures.boxes = {QSize(kIconWidth, kIconHeight)};
    pictures.modes = {QIcon::Normal, QIcon::Disabled};
    return platform::LazyIcon(std::move(pictures));
}

CHSpin* CButtonSpin::GetOwner() const
{
    return owner.data();
}

void CButtonSpin::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    const QPointF global = event->globalPosition();
    // The base handler emits clicked, and a slot may delete this button, so self must be tested
    // before the owner member is read.
    const QPointer<CButtonSpin> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (left && self && owner)
        owner->OnButtonReleased(global);
}

void CButtonSpin::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    QColor face = palette().color(group, QPalette::Button);
    if (isDown())
        face = face.darker(115);
    p.fillRect(rect(), face);
    p.setPen(palette().color(group, QPalette::Mid));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
    // shrink by 1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QPixmap glyph =
        icon().pixmap(iconSize(), devicePixelRatioF(), enabled ? QIcon::Normal : QIcon::Disabled);
    const QSize size = glyph.deviceIndependentSize().toSize();
    QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (isDown())
        at += QPoint(1, 1);
    p.drawPixmap(at, glyph);
}
