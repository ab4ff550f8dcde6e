/*
 * Builds the stock list: a translated caption and one label, object name Warehouse, in a vertical
 * layout on a 300 by 120 form.
 */
#include "StockList.h"

#include "vrelModule.h"

#include <QLabel>
#include <QVBoxLayout>

TStockList::TStockList()
{
    SetCaption(tr("Stock list"));
    Warehouse = new QLabel(tr("Warehouse"), this);
    Warehouse->setObjectName(QString::fromLatin1("Warehouse"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Warehouse);
    resize(300, 120);
}

VREL_SCREEN_MODULE(TStockList, "stock list", "1.0.0.0")
