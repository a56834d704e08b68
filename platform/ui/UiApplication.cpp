#include "platform/ui/UiApplication.h"

#include "platform/Application.h"
#include "platform/ui/Face.h"

#include <QFont>
#include <QLibraryInfo>
#include <malloc.h>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Photos come and go at much the same size: their memory is kept for the
    // next one rather than handed back to the system, which would fault it
    // in again page by page at every photo.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The windows are designed for this face; a font of the same metrics
    // keeps their texts within their labels.
    QFont::insertSubstitutions(FormFaceName(),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // Qt's own dialogs (files, printing) speak French like every other
    // window; without the translations installed they stay in English.
    if (QtFrench_.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&QtFrench_);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
