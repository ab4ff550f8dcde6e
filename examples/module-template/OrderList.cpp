/*
 * Screen 2000 shows a read-only table of three sample orders above a status bar with two panels.
 * Activating a row puts that row's cells into a ShowOrder link and opens screen 2010 with it
 * through the module loader. An OrderChanged link is matched to a row by order number, its other
 * cells are overwritten, and the change is reported in the status bar. columnNames ties parameter
 * names to column indices for both links, so it must stay in the order of the header labels and
 * the sample rows.
 */
#include "OrderList.h"

#include "Orders.h"

#include "vrelModule.h"
#include "vrelStatusBar.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The parameter names in column order.
QStringList columnNames()
{
    // Each name's position is its column: OrderNo is 0, Customer 1, Amount 2.
    return {Orders::OrderNo(), Orders::Customer(), Orders::Amount()};
}

} // namespace

TOrderList::TOrderList()
{
    setObjectName(QString::fromLatin1("Vrel2000"));
    SetCaption(tr("[2000] 주문 목록"));
    ModuleInfo().SetAuthor(QString::fromUtf8("Vrel"));
    ModuleInfo().SetVersion(QString::fromUtf8("1.00.00"));

    Table = new QTableWidget(0, 3, this);
    Table->setObjectName(QString::fromLatin1("Table"));
    Table->setHorizontalHeaderLabels({tr("주문번호"), tr("고객"), tr("금액")});
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells change only through OrderChanged links, never by editing in place.
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setStretchLastSection(true);
    const QList<QStringList> orders{
        {QString::fromUtf8("A-1001"), QString::fromUtf8("한빛상사"), QString::fromUtf8("150000")},
        {QString::fromUtf8("A-1002"), QString::fromUtf8("새봄유통"), QString::fromUtf8("87000")},
        {QString::fromUtf8("A-1003"), QString::fromUtf8("푸른산업"), QString::fromUtf8("412500")},
    };
    for (const QStringList &order : orders) {
        const int row = Table->rowCount();
        Table->insertRow(row);
        for (int column = 0; column < order.size(); ++column)
            Table->setItem(row, column, new QTableWidgetItem(order[column]));
    }
    // With a current cell set, Enter on the table opens the first order straight away.
    Table->setCurrentCell(0, 0);
    connect(Table, &QTableWidget::cellActivated, this, &TOrderList::OpenOrder);

    StatusBar = new TVrelStatusBar(this);
    StatusBar->setObjectName(QString::fromLatin1("STATUSBAR"));
    StatusBar->AddPanel(140);
    StatusBar->AddPanel(300);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Table);
    layout->addWidget(StatusBar);
    resize(560, 320);

    SetOnLinkReceive([this](QObject *, TVrelLink &link) {
        if (link.Command() == Orders::OrderChanged())
            OrderChanged(link);
    });
}

void TOrderList::OpenOrder(int row)
{
    // Guards against a row outside the table and against running without a module loader.
    if (row < 0 || row >= Table->rowCount() || !ModuleLoader)
        return;
    TVrelLink link;
    link.SetCommand(Orders::ShowOrder());
    link.SetSenderHandle(Handle());
    link.SetSenderID(ScreenID());
    const QStringList names = columnNames();
    for (int column = 0; column < names.size(); ++column)
        link.AddParams(names[column], Table->item(row, column)->text());
    // Style 0: an MDI child of the main window, the link delivered before
    // Open returns. With two detail windows open (MaxInstance 1) the loader
    // brings the first to the front instead.
    ModuleLoader->Open(Orders::DetailScreen(), 0, 0, &link, QString());
}

void TOrderList::OrderChanged(TVrelLink &link)
{
    const int row = rowOf(link.Values(Orders::OrderNo()));
    // An unknown order number changes nothing.
    if (row < 0)
        return;
    const QStringList names = columnNames();
    for (qsizetype index = 0; index < link.Count(); ++index) {
        // indexOf gives -1 for an unknown name and 0 for OrderNo, and the test below skips both.
        // For example, the parameters OrderNo, Customer, Amount give 0, 1, 2, so only columns 1
        // and 2 are written.
        const int column = int(names.indexOf(link.Names(index)));
        if (column > 0) // the order number itself stays
            Table->item(row, column)->setText(link.ValueFromIndex(index));
    }
    // This text goes to the status bar named "STATUSBAR".
    DisplayMessage(tr("주문 %1 변경").arg(Table->item(row, 0)->text()));
}

int TOrderList::rowOf(const QString &orderNo) const
{
    // This is a linear scan in which the first match wins, so with duplicate order numbers only
    // the first row would be updated.
    for (int row = 0; row < Table->rowCount(); ++row)
        if (Table->item(row, 0)->text() == orderNo)
            return row;
    return -1;
}

VREL_SCREEN_MODULE(TOrderList, "orderlist", "1.0.0.0")
