/*
 * Screen 2010 shows one order and sends edits back to the order list. It builds a form with a
 * read-only order number, editable customer and amount fields, and a save button. A ShowOrder link
 * fills the fields. Saving sends an OrderChanged link aimed at screen 2000.
 */
#include "OrderDetail.h"

#include "Orders.h"

#include "vrelModule.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TOrderDetail::TOrderDetail()
{
    setObjectName(QString::fromLatin1("Vrel2010"));
    SetCaption(tr("[2010] 주문 상세"));
    // The test shows this lets two detail windows be open; a third open brings the first one to
    // the front.
    SetMaxInstance(1);
    ModuleInfo().SetAuthor(QString::fromUtf8("Vrel"));
    ModuleInfo().SetVersion(QString::fromUtf8("1.00.00"));

    OrderNo = new QLabel(this);
    OrderNo->setObjectName(QString::fromLatin1("OrderNo"));
    Customer = new QLineEdit(this);
    Customer->setObjectName(QString::fromLatin1("Customer"));
    Amount = new QLineEdit(this);
    Amount->setObjectName(QString::fromLatin1("Amount"));
    // Only whole numbers from 0 to 999999999 can be typed, so the amount sent to the list is
    // digits.
    Amount->setValidator(new QIntValidator(0, 999999999, Amount));
    Save = new QPushButton(tr("저장(&S)"), this);
    Save->setObjectName(QString::fromLatin1("Save"));
    Save->setDefault(true);
    connect(Save, &QPushButton::clicked, this, &TOrderDetail::SaveOrder);
    // Enter in either field saves, just like clicking the button.
    connect(Customer, &QLineEdit::returnPressed, this, &TOrderDetail::SaveOrder);
    connect(Amount, &QLineEdit::returnPressed, this, &TOrderDetail::SaveOrder);

    auto *layout = new QFormLayout(this);
    layout->addRow(tr("주문번호"), OrderNo);
    layout->addRow(tr("고객(&C)"), Customer);
    layout->addRow(tr("금액(&A)"), Amount);
    layout->addRow(Save);
    resize(360, 160);

    // Links with any other command are ignored.
    SetOnLinkReceive([this](QObject *, TVrelLink &link) {
        if (link.Command() == Orders::ShowOrder())
            ShowOrder(link);
    });
}

void TOrderDetail::ShowOrder(const TVrelLink &link)
{
    // Values are read by name, so the order of parameters in the link does not matter here.
    OrderNo->setText(link.Values(Orders::OrderNo()));
    Customer->setText(link.Values(Orders::Customer()));
    Amount->setText(link.Values(Orders::Amount()));
    SetCaption(tr("[2010] 주문 상세 - %1").arg(OrderNo->text()));
}

void TOrderDetail::SaveOrder()
{
    // Until a ShowOrder link has filled the form, there is no order to send, and the list could
    // match no row.
    if (OrderNo->text().isEmpty())
        return;
    // Every open order list (screen 2000) receives it; an empty value does not
    // travel, so an emptied field leaves the list's cell as it was.
    TVrelLink link;
    link.SetCommand(Orders::OrderChanged());
    link.SetSenderHandle(Handle());
    link.SetSenderID(ScreenID());
    link.SetTarget(stWindow);
    link.SetReceiverID(Orders::ListScreen());
    // The order number must travel, because the list uses it to find the row to update.
    link.AddParams(Orders::OrderNo(), OrderNo->text());
    link.AddParams(Orders::Customer(), Customer->text());
    link.AddParams(Orders::Amount(), Amount->text());
    SendLink(link);
}

VREL_SCREEN_MODULE(TOrderDetail, "orderdetail", "1.0.0.0")
