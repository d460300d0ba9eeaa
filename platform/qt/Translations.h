#pragma once

namespace platform {

// Qt's own texts (file and print dialogs, standard buttons, the edit menu of text fields) in
// Russian, from Qt's translations folder; the rest of the program speaks Russian already. False
// when that translation is not installed: those texts then stay English. A second call does nothing.
bool InstallQtTranslations();

} // namespace platform
