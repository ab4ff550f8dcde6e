#include "MenuFixture.h"
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelAccess.h"
#include "vrelCommandRouter.h"

#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns the access policy on for the lifetime of the guard.
struct TPolicyOn {
    TPolicyOn() { SetScreenAccessPolicy(true); }
    ~TPolicyOn() { SetScreenAccessPolicy(false); }
};

// A form of the application for screen 9999 (OpenForm).
class TAppForm : public TVrelForm {
public:
    TAppForm() { SetCaption(QStringLiteral("[9999] application form")); }
};

} // namespace

// The access policy: a screen opens only for a level that the menu
// definition grants it to, whichever way it is opened.
class TestScreenAccess : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TMdiHost> FHost;
    std::unique_ptr<TTestScreenClass> FTestScreen;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<ScriptedPrompter> FPrompter;

    // Group 1 reaches screen 9999 through 화면; group 2 reaches only a link
    // command naming 9999 and an entry of 9999 under a menu it cannot reach;
    // group 3 reaches the map entry M9999, which opens module 9999 as a
    // screen of its own.
    void loadDefinition()
    {
        TMenuCollection items;
        addEntry(items, u"화면"_qs, 4);
        addEntry(items, u"[9999] test"_qs, 0, 0x0001).SetCommand(u"9999"_qs);
        TMenuCollectionItem &link = addEntry(items, u"링크"_qs, 0, 0x0002);
        link.SetCommand(u"9999"_qs);
        link.SetRunStyle(rsCommand);
        TMenuCollectionItem &map = addEntry(items, u"지도"_qs, 0, 0x0004);
        map.SetCommand(u"M9999"_qs);
        map.SetRunStyle(rsMap);
        map.SetModuleName(u"9999"_qs);
        map.SetParameters(u"TESTFRAME"_qs);
        addEntry(items, u"-"_qs);
        addEntry(items, u"관리"_qs, 1, 0x0001);
        addEntry(items, u"[9999] 관리용"_qs, 0, 0x0002).SetCommand(u"9999"_qs);
        MenuManager->Take(items);
    }
    TVrelForm *screen(const QString &code) const
    {
        for (TVrelForm *form : TVrelForm::Forms())
            if (form->ScreenID() == code)
                return form;
        return nullptr;
    }
    // Opens screen 9999 one way; the form, if one came of it.
    TVrelForm *open(const QString &way)
    {
        if (way == u"menu") {
            TVrelCommandRouter router(MenuManager);
            router.Run(*MenuManager->FindByCode(u"9999"_qs));
        } else if (way == u"link") {
            // Another screen opens it with a starting link.
            TVrelLink link;
            link.SetCommand(u"열기"_qs);
            link.SetReceiverID(u"9999"_qs);
            ModuleLoader->Open(u"9999"_qs, 0, 0, &link, QString());
        } else if (way == u"code") {
            return ModuleLoader->Load(u"9999"_qs);
        } else if (way == u"form") {
            ModuleLoader->OpenForm(u"9999"_qs, [] { return new TAppForm; }, 0, 0, nullptr, QString());
        }
        return screen(u"9999"_qs);
    }

private slots:
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FTestScreen = std::make_unique<TTestScreenClass>();
        FDir = std::make_unique<QTemporaryDir>();
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        ModuleLoader->SetPrefix(u"tr"_qs);
        ModuleLoader->SetModulePath(VREL_TEST_MODULE_DIR);
        FPrompter = std::make_unique<ScriptedPrompter>();
        TTestScreenSetup::Received.clear();
        loadDefinition();
    }
    void cleanup()
    {
        SetScreenAccessPolicy(false);
        FHost.reset();
        FTestScreen.reset();
        FFramework.reset();
        FPrompter.reset();
    }

    // TryOpen of a refused screen says so: the user has read the refusal
    // once, and the result names it.
    void tryOpenSaysRefused()
    {
        const TPolicyOn policy;
        MenuManager->SetLevel(0x0002);
        const TVrelOpenResult result = ModuleLoader->TryOpen(u"9999"_qs, 0, 0, nullptr, QString());
        QCOMPARE(result.Status(), TVrelOpenStatus::Failed);
        QCOMPARE(result.Failure(), TVrelOpenFailure::AccessRefused);
        QCOMPARE(result.Message(), AccessRefusedText(u"9999"_qs));
        QCOMPARE(FPrompter->Messages, QStringList{result.Message()});
        QCOMPARE(result.Form(), nullptr);
        QVERIFY(TVrelForm::Forms().isEmpty());
    }

    void admission_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("opens");
        for (const char *way : {"menu", "link", "code", "form"}) {
            QTest::addRow("%s, a granting level", way) << QString::fromLatin1(way) << 0x0001 << true;
            QTest::addRow("%s, groups that reach a link and a hidden entry only", way)
                << QString::fromLatin1(way) << 0x0002 << false;
            QTest::addRow("%s, the map's group", way) << QString::fromLatin1(way) << 0x0004 << false;
            QTest::addRow("%s, level 0", way) << QString::fromLatin1(way) << 0 << false;
        }
    }
    void admission()
    {
        QFETCH(QString, way);
        QFETCH(int, level);
        QFETCH(bool, opens);
        const TPolicyOn policy;
        MenuManager->SetLevel(quint16(level));
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(u"screen 9999 refused for level %1"_qs.arg(level)));
        TVrelForm *form = open(way);
        QCOMPARE(form != nullptr, opens);
        QCOMPARE(FPrompter->Messages,
                 opens ? QStringList() : QStringList{u"권한이 없습니다: 화면 [9999] test (9999)"_qs});
        if (form && way == u"link")
            QCOMPARE(TTestScreenSetup::Received, QStringList{u"열기"_qs});
        if (way == u"code")
            delete form;
    }

    // Off, the policy lets every screen open, as without it.
    void offByDefault()
    {
        QVERIFY(!ScreenAccessPolicy());
        MenuManager->SetLevel(quint16(0));
        for (const char *way : {"menu", "link", "form"}) {
            QVERIFY2(open(QString::fromLatin1(way)), way);
            TVrelForm::FreeAll();
        }
        QVERIFY(FPrompter->Messages.isEmpty());
    }

    // A map entry grants its own code: the module opens as that screen.
    void mapEntryGrantsItsCode()
    {
        const TPolicyOn policy;
        MenuManager->SetLevel(quint16(0x0004));
        TVrelCommandRouter router(MenuManager);
        router.Run(*MenuManager->FindByCode(u"M9999"_qs));
        QVERIFY(screen(u"M9999"_qs));
        QVERIFY(FPrompter->Messages.isEmpty());
        QVERIFY(ScreenGranted(*MenuManager, 0x0004, u"M9999"_qs));
        QVERIFY(!ScreenGranted(*MenuManager, 0x0004, u"9999"_qs));
    }

    // Screens open when the level changes stay open and keep working; a
    // further one is refused.
    void openScreensStay()
    {
        const TPolicyOn policy;
        MenuManager->SetLevel(quint16(0x0001));
        TVrelForm *form = open(u"menu"_qs);
        QVERIFY(form);
        MenuManager->SetLevel(quint16(0x0002));
        QTest::ignoreMessage(QtWarningMsg, "screen 9999 refused for level 2");
        open(u"menu"_qs);
        QCOMPARE(TVrelForm::Forms(), QList<TVrelForm *>{form});
        QCOMPARE(FPrompter->Messages.size(), 1);
        form->SendLink(u"갱신"_qs, QString(), QString(), QString(), -1, stContainer);
        QCOMPARE(TTestScreenSetup::Received, QStringList{u"갱신"_qs});
    }
};

QTEST_MAIN(TestScreenAccess)
#include "tst_screenaccess.moc"
