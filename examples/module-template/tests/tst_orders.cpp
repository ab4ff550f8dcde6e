#include "vrelForm.h"
#include "vrelFramework.h"
#include "vrelMenu.h"
#include "vrelModule.h"
#include "vrelPrompt.h"
#include "vrelStatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// What the framework tells the user, kept instead of shown: a test never
// waits on a message box.
class TMessages : public TVrelPrompter {
public:
    QStringList Shown;
    void ShowMessage(const QString &text) override { Shown.append(text); }
    void ShowError(const QString &text) override { Shown.append(text); }
    QMessageBox::StandardButton Ask(const QString &, const QString &text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        Shown.append(text);
        return QMessageBox::Cancel;
    }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    QString OpenFileName(const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &) override { return QString(); }
};

// The order screens as the user meets them: a main window with an MDI area
// whose menu bar comes from the order menu; the screens are the real module
// libraries tr2000.so and tr2010.so.
class TestOrders : public QObject {
    Q_OBJECT

    TMessages FMessages;
    TVrelPrompterScope FPrompter{&FMessages};
    std::unique_ptr<TVrelFramework> FFramework;
    std::unique_ptr<QMainWindow> FMain;
    QMdiArea *FArea = nullptr;
    QTemporaryDir FSaved;

    QList<TVrelForm *> screens(const QString &code) const
    {
        QList<TVrelForm *> found;
        for (QMdiSubWindow *sub : FArea->subWindowList())
            if (auto *form = qobject_cast<TVrelForm *>(sub->widget()); form && form->ScreenID() == code)
                found.append(form);
        return found;
    }
    // The menu bar's item for screen `code`, as the menu manager built it.
    QAction *menuCommand(const QString &code) const
    {
        for (auto *item : FMain->menuBar()->findChildren<TMenuItemAccess *>())
            if (item->Command() == code)
                return item;
        return nullptr;
    }
    static QString cell(TVrelForm *list, int row, int column)
    {
        return list->findChild<QTableWidget *>("Table")->item(row, column)->text();
    }

private slots:
    void init()
    {
        FMessages.Shown.clear();
        FFramework = std::make_unique<TVrelFramework>();
        // What an application sets up: the module prefix and directories, and
        // the main window with its MDI area.
        ModuleLoader->SetPrefix(QString::fromLatin1("tr"));
        ModuleLoader->SetModulePath(QString::fromUtf8(ORDER_SCREEN_DIR));
        ModuleLoader->SetSavePath(FSaved.path() + u'/');
        FMain = std::make_unique<QMainWindow>();
        FArea = new QMdiArea;
        FMain->setCentralWidget(FArea);
        FMain->resize(1000, 700);
        MenuManager->SetForm(FMain.get());
        MenuManager->OnCommand = [](QObject *, TMenuCollectionItem *item, bool, bool &) {
            if (item && !item->Command().isEmpty())
                ModuleLoader->Open(item->Command(), 0, item->ScreenStyle(), nullptr, item->Caption());
        };
        MenuManager->SetLevel(0xFFFF); // the user may use every entry
        QVERIFY(MenuManager->SetFileName(QString::fromUtf8(ORDER_MENU)));
        MenuManager->BuildMenus(FMain->menuBar());
        FMain->show();
    }
    void cleanup()
    {
        TVrelForm::FreeAll();
        MenuManager->SetForm(nullptr);
        MenuManager->OnCommand = nullptr;
        FMain.reset();
        FFramework.reset();
    }

    void menuOpensBothScreens_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("order list") << "2000" << QString::fromUtf8("[2000] 주문 목록");
        QTest::newRow("order detail") << "2010" << QString::fromUtf8("[2010] 주문 상세");
    }
    void menuOpensBothScreens()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QAction *command = menuCommand(code);
        QVERIFY(command);
        QCOMPARE(command->text(), caption);
        command->trigger();
        const QList<TVrelForm *> opened = screens(code);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first()->ModuleName(), "tr" + code + ".so");
        QVERIFY(opened.first()->isVisible());
    }

    void listShowsOrdersAndMessages()
    {
        menuCommand("2000")->trigger();
        TVrelForm *list = screens("2000").value(0);
        QVERIFY(list);
        QCOMPARE(list->findChild<QTableWidget *>("Table")->rowCount(), 3);
        list->DisplayMessage(QString::fromUtf8("확인"));
        auto *bar = list->findChild<TVrelStatusBar *>("STATUSBAR");
        QVERIFY(bar);
        QCOMPARE(bar->PanelText(1).trimmed(), QString::fromUtf8("확인"));
    }

    // Enter on an order opens its detail, which reads the link's parameters
    // by name; 저장 sends the change back, and the list reads it by position.
    void linkFromListToDetailAndBack()
    {
        menuCommand("2000")->trigger();
        TVrelForm *list = screens("2000").value(0);
        auto *table = list->findChild<QTableWidget *>("Table");
        table->setFocus();
        table->setCurrentCell(1, 0);
        QTest::keyClick(table, Qt::Key_Return);
        TVrelForm *detail = screens("2010").value(0);
        QVERIFY(detail);
        QCOMPARE(detail->findChild<QLabel *>("OrderNo")->text(), u"A-1002"_qs);
        auto *customer = detail->findChild<QLineEdit *>("Customer");
        QCOMPARE(customer->text(), QString::fromUtf8("새봄유통"));
        QCOMPARE(detail->findChild<QLineEdit *>("Amount")->text(), u"87000"_qs);

        customer->setText(QString::fromUtf8("새봄유통(주)"));
        detail->findChild<QLineEdit *>("Amount")->setText(u"90000"_qs);
        QTest::mouseClick(detail->findChild<QPushButton *>("Save"), Qt::LeftButton);
        QCOMPARE(cell(list, 1, 1), QString::fromUtf8("새봄유통(주)"));
        QCOMPARE(cell(list, 1, 2), u"90000"_qs);
        QCOMPARE(cell(list, 0, 1), QString::fromUtf8("한빛상사"));
        QCOMPARE(list->findChild<TVrelStatusBar *>("STATUSBAR")->PanelText(1).trimmed(), QString::fromUtf8("주문 A-1002 변경"));
    }

    // MaxInstance 1: two detail windows at a time; a third open brings the
    // first to the front and tells the user. Closed, the modules leave
    // memory again.
    void detailAllowsTwoWindows()
    {
        for (int open = 0; open < 3; ++open)
            menuCommand("2010")->trigger();
        QCOMPARE(screens("2010").size(), 2);
        QCOMPARE(FArea->activeSubWindow()->widget(), screens("2010").first());
        QCOMPARE(FMessages.Shown, QStringList{QString::fromUtf8("화면 2010은(는) 한 번에 2개까지만 열 수 있습니다")});
        TVrelForm::FreeAll();
        ModuleLoader->CollectGarbage();
        QVERIFY(!IsClassRegistered("TVrel2010"));
        QCOMPARE(ModuleLoader->UseList().Count(), 0);
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
