// Screen 2010, the order detail: shows the order a link from the order list
// carries (parameters read by name), and on 저장 sends the changed order back
// to every open order list. At most two detail windows are open at a time
// (MaxInstance 1).
#pragma once

#include "vrelForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TOrderDetail : public TVrelForm {
    Q_OBJECT

public:
    TOrderDetail();

    QLabel *OrderNo;
    QLineEdit *Customer;
    QLineEdit *Amount;
    QPushButton *Save;

public slots:
    // Sends the order as it stands to the order lists.
    void SaveOrder();

private:
    void ShowOrder(const TVrelLink &link);
};
