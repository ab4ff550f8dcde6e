/*
 * Draws the program icon, names the application and installs the toolkit's Korean translation. It
 * also turns the --modules option or the environment variable into the absolute, slash-ended
 * folder the module loader takes. The functions share no state, and SetUpHostApplication needs a
 * constructed QApplication.
 */
#include "HostApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTranslator>

QIcon HostIcon()
{
    QIcon icon;
    // Each size gets its own drawn pixmap instead of one scaled image, and every shape is a
    // fraction of s; at 32, for example, the tile corners round by 5.76.
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        // A blue tile with a white menu: a title bar and three entries.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.14));
        for (int line = 0; line < 3; ++line)
            p.drawRect(QRectF(s * 0.26, s * (0.42 + 0.14 * line), s * 0.48, s * 0.07));
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool SetUpHostApplication(QApplication &app)
{
    QCoreApplication::setApplicationName(QStringLiteral("VrelHost"));
    QApplication::setWindowIcon(HostIcon());
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // It was never installed, so it is deleted here instead of lingering as an unused child of
        // the app.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString ChosenModuleFolder(const QString &option, QString &error)
{
    error.clear();
    const bool byOption = !option.isEmpty();
    // An empty option falls back to the variable, and when both are empty the result is empty with
    // no error.
    const QString folder = byOption ? option : qEnvironmentVariable(kModulePathVariable);
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(folder);
    if (!info.isDir()) {
        error = QStringLiteral("%1: the module folder %2 %3")
                    .arg(byOption ? QStringLiteral("--modules") : QLatin1StringView(kModulePathVariable),
                         QDir::toNativeSeparators(info.absoluteFilePath()),
                         info.exists() ? QStringLiteral("is not a folder") : QStringLiteral("does not exist"));
        return QString();
    }
    // On Windows, cleanPath turns separators into forward slashes, so the added "/" matches the
    // rest of the path.
    return QDir::cleanPath(info.absoluteFilePath()) + u'/';
}
