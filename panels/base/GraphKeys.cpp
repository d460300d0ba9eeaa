/*
 * Translates a key press into a navigation key and applies it to the document. A null document, a
 * key outside the table or a Ctrl, Alt or Meta combination changes nothing and gives false, so the
 * caller can pass the event on.
 */
#include "panels/base/GraphKeys.h"

#include "core/document/Navigation.h"
#include "core/document/VelmarDoc.h"

#include <QKeyEvent>
#include <optional>

namespace {
std::optional<NavKey> NavKeyFor(int key)
{
    switch (key) {
    case Qt::Key_Left: return NavKey::Left;
    case Qt::Key_Right: return NavKey::Right;
    case Qt::Key_Home: return NavKey::Home;
    case Qt::Key_End: return NavKey::End;
    case Qt::Key_PageUp: return NavKey::PageUp;
    case Qt::Key_PageDown: return NavKey::PageDown;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return NavKey::ZoomIn; // + without Shift on most layouts
    case Qt::Key_Minus: return NavKey::ZoomOut;
    default: return std::nullopt;
    }
}
} // namespace

bool HandleGraphKey(CVelmarDoc* doc, const QKeyEvent& event)
{
    // Keypad arrows carry their own modifier and "+" often needs Shift, so neither may disqualify
    // a key; Shift is read again below as a separate flag.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const std::optional<NavKey> key = NavKeyFor(event.key());
    // Ctrl and Alt combinations are the menus' (events, "Назад").
    if (doc == nullptr || !key || mods != Qt::NoModifier)
        return false;
    ApplyNavKey(*doc, *key, (event.modifiers() & Qt::ShiftModifier) != 0);
    return true;
}
