/*
 * Counts the open windows of each screen module in a case-insensitive name list that exists only
 * between CreateWindowUsage and ClearWindowUsage, and finds the main window through the menu
 * manager. AcquireWindowUsage and ReleaseWindowUsage work as a pair: a name's counter starts at 1
 * when its first window is admitted, and Release deletes the entry once the count falls to 0, so
 * the next Acquire counts as a first window again.
 */
#include "vrelWindowManager.h"

#include "vrelForm.h"
#include "vrelMenu.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

TWindowUsageList *WindowUsageList = nullptr;

void TOzmWindowUsage::IncCount()
{
    // The addition is done unsigned so that it cannot overflow as a signed int; at INT_MAX the
    // result turns negative and is set back to 0.
    FUseCount = int(unsigned(FUseCount) + 1u);
    if (FUseCount < 0)
        FUseCount = 0;
}

void CreateWindowUsage()
{
    if (!WindowUsageList)
        WindowUsageList = new TWindowUsageList(Qt::CaseInsensitive);
}

void ClearWindowUsage()
{
    delete WindowUsageList;
    WindowUsageList = nullptr;
}

bool AcquireWindowUsage(const QString &name)
{
    if (!WindowUsageList)
        return false;
    const qsizetype index = WindowUsageList->IndexOf(name);
    if (index < 0) {
        WindowUsageList->Add(name, std::make_unique<TOzmWindowUsage>());
        return true;
    }
    TVrelForm *form = FirstOpenScreen(name);
    if (!form)
        return false;
    TOzmWindowUsage *usage = WindowUsageList->Objects(index);
    // Example: with MaxInstance 2 the counts run 1, 2, 3 for the first three windows; a fourth
    // finds 3 < 3 false, is refused, and brings the screen to the front.
    if (usage->UseCount() < form->MaxInstance() + 1) {
        usage->IncCount();
        return true;
    }
    form->BringToFront();
    return false;
}

TVrelForm *FirstOpenScreen(const QString &name)
{
    for (TVrelForm *form : TVrelForm::Forms())
        if (form->CountedModule() == name)
            return form;
    return nullptr;
}

void ReleaseWindowUsage(const QString &name)
{
    if (!WindowUsageList)
        return;
    const qsizetype index = WindowUsageList->IndexOf(name);
    if (index < 0)
        return;
    TOzmWindowUsage *usage = WindowUsageList->Objects(index);
    usage->DecCount();
    if (usage->UseCount() == 0)
        WindowUsageList->Delete(index);
}

QMainWindow *MainWindow()
{
    return MenuManager ? MenuManager->Form() : nullptr;
}

QMdiArea *MainMdiArea()
{
    QMainWindow *main = MainWindow();
    return main ? qobject_cast<QMdiArea *>(main->centralWidget()) : nullptr;
}
