// The main window's layout: it fits its screen with every pane open, at
// twice the scale on a 1600 × 1000 screen as well, and it comes back as the
// user left it (size, place on a screen still there, panes) at the next
// start, through a section of its own in the settings file.
#include "Compare.h"
#include "EditorWindow.h"
#include "Global.h"
#include "PermissionTable.h"
#include "Preview.h"
#include "Problems.h"
#include "vrelFramework.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QDockWidget *> panes(TfrmMain &main)
{
    return {main.Problems, main.Preview, main.PermissionTable, main.Comparison};
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    QTemporaryDir FDir;
    std::unique_ptr<ScriptedPrompter> FPrompter;

    QString settings() const { return FDir.filePath(u"Brenvik.INI"_qs); }

    // Opens every pane as the user does, through the window's commands.
    void openEveryPane(TfrmMain &main)
    {
        main.actCheck->trigger();
        main.actGroupView->trigger();
        main.actPermissionTable->trigger();
        main.Comparison->show();
        for (QDockWidget *pane : panes(main))
            QTRY_VERIFY(pane->isVisible());
        QTest::qWait(20); // the window settles the panes' room once control returns
    }

    // The window and every pane in it lie inside the screen's available area;
    // each pane has room for at least a few lines.
    void checkEverythingShows(TfrmMain &main)
    {
        const QRect available = main.screen()->availableGeometry();
        QVERIFY2(available.contains(main.geometry()),
                 qPrintable(u"window %1,%2 %3×%4 on %5×%6"_qs.arg(main.x()).arg(main.y()).arg(main.width())
                                .arg(main.height()).arg(available.width()).arg(available.height())));
        const int lines = 3 * main.fontMetrics().height();
        for (QDockWidget *pane : panes(main)) {
            if (main.tabifiedDockWidgets(pane).isEmpty() || !pane->visibleRegion().isEmpty()) {
                QVERIFY2(pane->height() >= lines && pane->width() >= lines,
                         qPrintable(pane->objectName() + u" %1×%2"_qs.arg(pane->width()).arg(pane->height())));
                const QRect inWindow(pane->mapTo(&main, QPoint()), pane->size());
                QVERIFY2(main.rect().contains(inWindow), qPrintable(pane->objectName()));
            }
        }
        // A pane that shares its place as a tab is reached by its tab.
        for (QDockWidget *pane : panes(main)) {
            pane->raise();
            QTRY_VERIFY2(pane->height() >= lines, qPrintable(pane->objectName()));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        SetSettingsFileName(settings());
        // The screen of the configuration below, seen at twice the scale.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 500));
    }
    void init()
    {
        QFile::remove(settings());
        LoadSettings();
        FPrompter = std::make_unique<ScriptedPrompter>();
    }
    void cleanup()
    {
        FPrompter.reset();
        MenuManager->Clear();
    }
    void cleanupTestCase() { SetSettingsFileName(QString()); }

    void everyPaneFitsTheScreen_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("default window") << false;
        QTest::newRow("maximized") << true;
    }
    void everyPaneFitsTheScreen()
    {
        QFETCH(bool, maximized);
        TfrmMain main;
        main.RestoreLayout(); // no settings yet: the default window
        if (maximized)
            main.showMaximized();
        else
            main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        openEveryPane(main);
        checkEverythingShows(main);
    }

    // The first start has the default window; the layout the user leaves
    // comes back at the next start, also the panes, and every other line of
    // the settings file stays as it was.
    void layoutComesBackAtTheNextStart_data()
    {
        QTest::addColumn<QRect>("left");     // where the user left the window
        QTest::addColumn<QRect>("restored"); // where it comes back
        QTest::newRow("on the screen") << QRect(40, 60, 500, 380) << QRect(40, 60, 500, 380);
        // The screen it was on is gone: the window's own screen, its size kept
        // as far as that screen allows.
        QTest::newRow("on a screen that is gone") << QRect(2400, 60, 500, 380) << QRect(QPoint(), QSize(500, 380));
        QTest::newRow("larger than the screen left") << QRect(2400, 60, 1500, 900) << QRect();
    }
    void layoutComesBackAtTheNextStart()
    {
        QFETCH(QRect, left);
        QFETCH(QRect, restored);
        const QByteArray others = "[PERMITION]\r\nDEFAULT=7\r\n; a remark\r\n[OTHER]\r\nX=1\r\n";
        {
            QFile f(settings());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(others);
        }
        QRect firstDefault;
        {
            TfrmMain main;
            firstDefault = main.geometry();
            main.RestoreLayout();
            QCOMPARE(main.geometry(), firstDefault);
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            main.actGroupView->trigger();
            main.actPermissionTable->trigger();
            QTRY_VERIFY(main.PermissionTable->isVisible() && main.Preview->isVisible());
            QTest::qWait(20);
            main.setGeometry(left);
            QVERIFY(main.close());
        }
        const QByteArray written = readBytes(settings());
        QVERIFY(written.startsWith(others));
        QVERIFY(written.contains("[WINDOW]"));

        TfrmMain again;
        again.RestoreLayout();
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        const QRect available = again.screen()->availableGeometry();
        QVERIFY(available.contains(again.geometry()));
        if (!restored.isNull() && restored.topLeft() != QPoint())
            QCOMPARE(again.geometry(), restored);
        else if (!restored.isNull())
            QCOMPARE(again.size(), restored.size());
        QTRY_VERIFY(again.PermissionTable->isVisible());
        QVERIFY(again.Preview->isVisible());
        QVERIFY(!again.Problems->isVisible());
        QCOMPARE(readBytes(settings()), written); // a start reads, writes nothing
    }

    // Maximized is remembered with the size the window has when it is not.
    void maximizedComesBack()
    {
        {
            TfrmMain main;
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            main.setGeometry(30, 40, 420, 360);
            main.showMaximized();
            QTRY_VERIFY(main.isMaximized());
            QVERIFY(main.close());
        }
        TfrmMain again;
        again.RestoreLayout();
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(again.isMaximized());
        QCOMPARE(again.normalGeometry().size(), QSize(420, 360));
    }
};

// A screen of 1600 × 1000 pixels at twice the scale: 800 × 500 for the window.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    const QString configFile = config.filePath(u"screens.json"_qs);
    {
        QFile f(configFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "S1", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configFile.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestWindowLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowlayout.moc"
