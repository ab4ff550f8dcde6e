// Screen 2000, the order list: a table of orders and a status bar. Enter or a
// double click on an order opens the order detail (screen 2010) with a link
// that carries the order; a changed order comes back as a link and updates
// its row.
#pragma once

#include "vrelForm.h"

class QTableWidget;
class TVrelStatusBar;

class TOrderList : public TVrelForm {
    Q_OBJECT

public:
    TOrderList();

    QTableWidget *Table;
    // Named "STATUSBAR", so that DisplayMessage writes into it.
    TVrelStatusBar *StatusBar;

public slots:
    // Opens the detail screen for the order in `row`.
    void OpenOrder(int row);

private:
    // The link from the detail screen: the parameters are read by position,
    // each name choosing its column.
    void OrderChanged(TVrelLink &link);
    int rowOf(const QString &orderNo) const;
};
