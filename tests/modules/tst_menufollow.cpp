#include "MenuFixture.h"
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// Menus that follow their file: a new version on disk is read again and the
// menu bar built anew while screens stay open; a file that cannot be read
// whole keeps the old menu.
class TestMenuFollow : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TMdiHost> FHost;
    std::unique_ptr<TTestScreenClass> FTestScreen;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<ScriptedPrompter> FPrompter;
    QString FFile;

    // The bytes of a menu file with the top-level entries `tops` (the
    // screen 9999 under the first), then a window menu.
    static QByteArray version(const QStringList &tops)
    {
        TMenuCollection menu;
        addEntry(menu, tops.first(), 1);
        addEntry(menu, u"[9999] test"_qs).SetCommand(u"9999"_qs);
        for (const QString &top : tops.mid(1))
            addEntry(menu, top);
        addEntry(menu, u"창"_qs, 1);
        addEntry(menu, u"열린 화면"_qs).SetMenuStyle(msWindows);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"v.dat"_qs);
        writeMenuFile(menu, file);
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    QStringList titles() const
    {
        QStringList all;
        for (QAction *action : FHost->Window.menuBar()->actions())
            all.append(action->text());
        return all;
    }
    QString status() const { return FHost->Window.statusBar()->currentMessage(); }
    void writeInPlace(const QByteArray &bytes)
    {
        QFile file(FFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    void replaceByRename(const QByteArray &bytes)
    {
        const QString temporary = FFile + u".new"_qs;
        QFile file(temporary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(FFile).constData()) == 0);
    }
    // The open screen still takes links.
    void screenWorks()
    {
        TVrelForm *form = TVrelForm::Forms().value(0);
        QVERIFY(form && form->SubWindow() && form->isVisible());
        TTestScreenSetup::Received.clear();
        form->SendLink(u"갱신"_qs, QString(), QString(), QString(), -1, stContainer);
        QCOMPARE(TTestScreenSetup::Received, QStringList{u"갱신"_qs});
    }

private slots:
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FTestScreen = std::make_unique<TTestScreenClass>();
        FDir = std::make_unique<QTemporaryDir>();
        FPrompter = std::make_unique<ScriptedPrompter>();
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        ModuleLoader->SetPrefix(u"tr"_qs);
        ModuleLoader->SetModulePath(VREL_TEST_MODULE_DIR);
        FFile = FDir->filePath(u"menu.dat"_qs);
        writeInPlace(version({u"첫째"_qs}));
        QVERIFY(MenuManager->SetFileName(FFile));
        MenuManager->BuildMenus(FHost->Window.menuBar());
        ModuleLoader->Open(u"9999"_qs, 0, 0, nullptr, QString());
        QVERIFY(TVrelForm::Forms().size() == 1);
        MenuManager->SetFollowFile(true);
        QVERIFY(MenuManager->FollowFile());
    }
    void cleanup()
    {
        FHost.reset();
        FTestScreen.reset();
        FFramework.reset();
        FPrompter.reset();
    }

    // A new version, however it is saved, is taken within about a second.
    void newVersionTaken_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("replaced by a rename") << true;
        QTest::newRow("written in place") << false;
    }
    void newVersionTaken()
    {
        QFETCH(bool, rename);
        // Nobody is connected to MenuFileReloaded: the manager builds the bar itself.
        QCOMPARE(titles(), (QStringList{u"첫째"_qs, u"창"_qs}));
        for (const QStringList &tops : {QStringList{u"둘째"_qs, u"추가"_qs}, QStringList{u"셋째"_qs}}) {
            if (rename)
                replaceByRename(version(tops));
            else
                writeInPlace(version(tops));
            QTRY_COMPARE_WITH_TIMEOUT(titles(), tops + QStringList{u"창"_qs}, 1500);
            QVERIFY2(status().contains(u"바뀌어 메뉴를 새로 만들었습니다"_qs), qPrintable(status()));
            screenWorks();
        }
        // The window list is still the last menu, with the open screen.
        QMenu *windows = FHost->Window.menuBar()->actions().constLast()->menu();
        QVERIFY(windows);
        emit windows->aboutToShow();
        QCOMPARE(windows->actions().constLast()->text(), u"&1 [9999] test"_qs);
        QVERIFY(FPrompter->Messages.isEmpty() && FPrompter->Errors.isEmpty());
    }

    // A file cut short, damaged or gone keeps the menu as it is and says
    // so; the next whole version is taken.
    void badVersionKept_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated half-way") << u"truncate"_qs << u"파일이 끝까지 쓰이지 않았습니다"_qs;
        QTest::newRow("a Count past the end") << u"count"_qs << u"List index out of bounds"_qs;
        QTest::newRow("deleted") << u"delete"_qs << u"메뉴 파일이 없습니다"_qs;
    }
    void badVersionKept()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QSignalSpy refused(MenuManager, &TVrelMenuManager::MenuFileRefused);
        const QByteArray next = version({u"다음"_qs});
        if (fault == u"truncate") {
            writeInPlace(next.left(next.size() / 2));
        } else if (fault == u"count") {
            QByteArray damaged = next;
            damaged.replace("<Count>1</Count>", "<Count>9</Count>");
            QVERIFY(damaged != next);
            replaceByRename(damaged);
        } else {
            QVERIFY(QFile::remove(FFile));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), 1500);
        QVERIFY2(refused.constLast().at(0).toString().contains(reason), qPrintable(refused.constLast().at(0).toString()));
        QVERIFY2(status().contains(u"이전 메뉴를 그대로 씁니다"_qs), qPrintable(status()));
        QCOMPARE(titles(), (QStringList{u"첫째"_qs, u"창"_qs}));
        QVERIFY(MenuManager->FindByCode(u"9999"_qs));
        screenWorks();
        QVERIFY(FPrompter->Messages.isEmpty() && FPrompter->Errors.isEmpty());

        replaceByRename(next);
        QTRY_COMPARE_WITH_TIMEOUT(titles(), (QStringList{u"다음"_qs, u"창"_qs}), 1500);
        screenWorks();
    }

    // An application that builds its own menu bar is told instead.
    void applicationRebuilds()
    {
        int rebuilt = 0;
        connect(MenuManager, &TVrelMenuManager::MenuFileReloaded, this, [&] { ++rebuilt; });
        writeInPlace(version({u"새 메뉴"_qs}));
        QTRY_COMPARE_WITH_TIMEOUT(rebuilt, 1, 1500);
        QCOMPARE(titles(), (QStringList{u"첫째"_qs, u"창"_qs}));
        QCOMPARE(MenuManager->Items().Items(0)->Caption(), u"새 메뉴"_qs);
        // Saving the same bytes again is no change.
        writeInPlace(version({u"새 메뉴"_qs}));
        QTest::qWait(600);
        QCOMPARE(rebuilt, 1);
        MenuManager->SetFollowFile(false);
        writeInPlace(version({u"따르지 않음"_qs}));
        QTest::qWait(600);
        QCOMPARE(rebuilt, 1);
    }
};

QTEST_MAIN(TestMenuFollow)
#include "tst_menufollow.moc"
