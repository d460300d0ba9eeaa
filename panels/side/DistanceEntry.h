#pragma once
#include <QString>

class CHSpin;
class QWidget;
struct MetreBounds;

// Cursor distances typed into a spin field (the channel settings strip, a site's end).
//
// The field keeps the wheel and its buttons inside the visible window, but a distance typed and
// entered reaches the owner as typed: the document moves the window to it, or the owner refuses it
// (CVelmarDoc::SetCursorAtDistance).
void PassTypedDistances(CHSpin& field);

// Tells the operator that a typed distance lies outside the range, naming the distances allowed.
void RefuseDistance(QWidget* parent, const MetreBounds& allowed, int decimals);

// The number in text typed into a field, a decimal comma read as the point.
double TypedNumber(const QString& text);
