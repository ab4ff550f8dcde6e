// A product of the catalogue, as the product list hands it on in a signal.
#pragma once

#include <QMetaType>
#include <QString>

struct Product {
    QString Code;
    QString Name;
    int Price = 0;
};
Q_DECLARE_METATYPE(Product)
