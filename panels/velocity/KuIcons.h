#pragma once
#include <QIcon>

// Toolbar pictures of the velocity table panel, drawn in code so they stay sharp at any pixel ratio.
namespace kuicons {

// The picture of one of the panel's commands (open, apply, add, delete); null for any other id.
QIcon CommandIcon(int id);

} // namespace kuicons
