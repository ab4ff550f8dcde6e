// Screens 9101 and 9102: a stock list whose texts are translated.
#pragma once

#include "vrelForm.h"

class QLabel;

class TStockList : public TVrelForm {
    Q_OBJECT

public:
    TStockList();

    QLabel *Warehouse;
};
