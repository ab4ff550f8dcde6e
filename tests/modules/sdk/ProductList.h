// Screen 9100 (and 9105): a product list. Choosing a row emits the product.
#pragma once

#include "Product.h"
#include "ui_ProductList.h"

#include "vrelForm.h"

#include <QList>

class TProductList : public TVrelForm {
    Q_OBJECT

public:
    TProductList();

signals:
    void productChosen(const Product &product);

public slots:
    void choose(int row);

private:
    Ui::ProductList ui;
    QList<Product> FProducts;
};
