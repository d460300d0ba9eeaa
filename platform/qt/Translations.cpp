/*
 * Loads Qt's Russian base texts into a translator owned by the application object, where a named
 * child doubles as the record that they are installed.
 */
#include "platform/qt/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

bool InstallQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    static const QString kName = QStringLiteral("ondrix-qtbase-ru");
    if (app->findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly) != nullptr)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Named only after a successful load, so a failed attempt leaves nothing to find and a later
    // call tries again.
    translator->setObjectName(kName);
    translator->setParent(app); // lives as long as the application
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace platform
