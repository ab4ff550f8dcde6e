/*
 * Builds a product list screen with two fixed products, whose names fill the table's first column.
 * Activating a cell passes its row to choose, which shows that product's name as a message and
 * then emits the product.
 */
#include "ProductList.h"

#include "vrelModule.h"
#include "vrelStatusBar.h"

TProductList::TProductList()
{
    ui.setupUi(this);
#ifdef REGISTER_PRODUCT_TYPE
    qRegisterMetaType<Product>();
#endif
    SetCaption(tr("Products"));
    ui.STATUSBAR->AddPanel(120);
    ui.STATUSBAR->AddPanel(200);
    FProducts = {{QString::fromLatin1("P-1"), QString::fromUtf8("볼펜"), 500},
                 {QString::fromLatin1("P-2"), QString::fromUtf8("공책"), 1200}};
    ui.Table->setRowCount(int(FProducts.size()));
    for (int row = 0; row < FProducts.size(); ++row)
        ui.Table->setItem(row, 0, new QTableWidgetItem(FProducts[row].Name));
    connect(ui.Table, &QTableWidget::cellActivated, this, &TProductList::choose);
}

void TProductList::choose(int row)
{
    // A row outside 0..size-1 returns before the message and signal, so an out-of-range call shows
    // and emits nothing.
    if (row < 0 || row >= FProducts.size())
        return;
    DisplayMessage(FProducts[row].Name);
    emit productChosen(FProducts[row]);
}

VREL_SCREEN_MODULE(TProductList, "product list", "1.0.0.0")
