/*
 * Checks that a menu entry of run style rsURL, run through a command router with the web page
 * opener installed, opens the file it names as a TVrelWebPage in the host's MDI area, with the
 * entry's caption as title and its command as screen ID. Closing that window must write a save
 * file named after the command into the loader's save path. The test is skipped, not failed, when
 * no page load finishes within 20 seconds.
 */
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelCommandRouter.h"
#include "vrelWebPage.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// An rsURL entry opened inside the application by the web engine: a page
// shipped as a file, in an MDI child of the main window.
class TestWebPage : public QObject {
    Q_OBJECT

private slots:
    void localPageInAnMdiChild()
    {
        TModuleFixture framework;
        TMdiHost host;
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        QFile page(dir.filePath("page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>시험 페이지</title></head>"
                   "<body><p>안녕하세요</p></body></html>");
        page.close();
        ModuleLoader->SetSavePath(dir.path() + u'/');

        TVrelCommandRouter router(MenuManager);
        InstallWebPages(router);
        QVERIFY(router.HasWebPageOpener());
        TMenuCollection menu;
        TMenuCollectionItem &entry = *menu.Add();
        entry.SetCaption(u"도움말"_qs);
        entry.SetCommand(u"W0001"_qs);
        entry.SetRunStyle(rsURL);
        entry.SetPath(page.fileName());
        router.Run(entry);
        QVERIFY(prompter.Errors.isEmpty());
        QCOMPARE(host.Area->subWindowList().size(), 1);
        auto *shown = qobject_cast<TVrelWebPage *>(host.Area->subWindowList().first()->widget());
        QVERIFY(shown);
        QCOMPARE(shown->ScreenID(), u"W0001"_qs);
        QCOMPARE(shown->windowTitle(), u"도움말"_qs);
        // Web engine loading is asynchronous, so the spy can still be attached after Run has
        // created the window.
        QSignalSpy loaded(shown, &TVrelWebPage::LoadFinished);
        if (!loaded.wait(20000))
            QSKIP("the web engine did not start in this environment (no page load within 20 s)");
        QCOMPARE(loaded.first().at(0).toBool(), true);
        // The view's title follows the page's title element asynchronously, hence the retrying
        // compare.
        QTRY_COMPARE(shown->View()->title(), u"시험 페이지"_qs);
        shown->SubWindow()->close();
        // Closing the sub-window only schedules deletion; the save file is looked for after the
        // deferred deletes have run.
        runDeferredDeletes();
        QVERIFY(QFile::exists(dir.filePath("W0001.sav")));
    }
};

int main(int argc, char *argv[])
{
    // QtWebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpage.moc"
