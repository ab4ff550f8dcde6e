/*
 * Shows a modal sign-in form and, on success, grants the signed-in user's groups as the menu
 * level. accept() checks the fields, calls the directory's SignIn with the button disabled and a
 * wait cursor, then either keeps a copy of the user, applies it through ApplySignedInUser and
 * closes, or shows RefusalText and stays open. The private object holds the directory by reference
 * together with the widgets that accept() reads.
 */
#include "vrelSignIn.h"

#include "vrelMenu.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// The widget pointers are owned through the dialog as Qt parent; User holds a copy of the
// signed-in user.
class TVrelSignInDialogPrivate {
public:
    explicit TVrelSignInDialogPrivate(TVrelUserDirectory &directory) : Directory(directory) {}
    TVrelUserDirectory &Directory;
    TVrelUser User;
    QLineEdit *Login = nullptr;
    QLineEdit *Password = nullptr;
    QLabel *Message = nullptr;
    QPushButton *SignIn = nullptr;
};

void ApplySignedInUser(const TVrelUser *user)
{
    // With no menu manager this does nothing; a null user gives level 0.
    if (MenuManager)
        MenuManager->SetLevel(user ? user->Groups : quint16(0));
}

TVrelSignInDialog::TVrelSignInDialog(TVrelUserDirectory &directory, QWidget *parent)
    : QDialog(parent), d(std::make_unique<TVrelSignInDialogPrivate>(directory))
{
    setWindowTitle(QStringLiteral("로그인"));
    setObjectName(QStringLiteral("frmSignIn"));

    auto *intro = new QLabel(QStringLiteral("사용자 ID와 비밀번호를 입력하십시오."), this);
    d->Login = new QLineEdit(this);
    d->Login->setObjectName(QStringLiteral("eLogin"));
    d->Login->setMaxLength(64);
    d->Password = new QLineEdit(this);
    d->Password->setObjectName(QStringLiteral("ePassword"));
    d->Password->setEchoMode(QLineEdit::Password);
    d->Password->setMaxLength(1024);
    d->Message = new QLabel(this);
    d->Message->setObjectName(QStringLiteral("lbMessage"));
    d->Message->setWordWrap(true);
    d->Message->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Two lines of room are kept for messages, since the layout below fixes the dialog's size.
    d->Message->setMinimumHeight(d->Message->fontMetrics().lineSpacing() * 2);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("사용자 ID(&I):"), d->Login);
    form->addRow(QStringLiteral("비밀번호(&P):"), d->Password);

    auto *buttons = new QDialogButtonBox(this);
    d->SignIn = buttons->addButton(QStringLiteral("로그인"), QDialogButtonBox::AcceptRole);
    d->SignIn->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TVrelSignInDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TVrelSignInDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(d->Message);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog of one size, without maximising
    d->Login->setMinimumWidth(260);
    d->Login->setFocus();
}

TVrelSignInDialog::~TVrelSignInDialog()
{
    // The typed password is cleared when the dialog is destroyed.
    d->Password->clear();
}

void TVrelSignInDialog::SetLogin(const QString &login)
{
    d->Login->setText(login);
    d->Password->setFocus();
}

const TVrelUser &TVrelSignInDialog::User() const
{
    return d->User;
}

QString TVrelSignInDialog::Message() const
{
    return d->Message->text();
}

QLineEdit *TVrelSignInDialog::LoginEdit() const
{
    return d->Login;
}

QLineEdit *TVrelSignInDialog::PasswordEdit() const
{
    return d->Password;
}

// Refused covers both an unknown name and a wrong password. Locked shows the end time in local
// time as HH:mm.
QString TVrelSignInDialog::RefusalText(TSignInOutcome outcome, const QDateTime &lockedUntil)
{
    switch (outcome) {
    case TSignInOutcome::SignedIn:
        return QString();
    case TSignInOutcome::Refused:
        return QStringLiteral("사용자 ID 또는 비밀번호가 올바르지 않습니다.");
    case TSignInOutcome::Disabled:
        return QStringLiteral("사용이 중지된 사용자입니다. 관리자에게 문의하십시오.");
    case TSignInOutcome::Locked:
        return QStringLiteral("로그인에 여러 번 실패하여 %1까지 로그인할 수 없습니다.")
            .arg(lockedUntil.toLocalTime().toString(QStringLiteral("HH:mm")));
    }
    return QString();
}

void TVrelSignInDialog::showMessage(const QString &text)
{
    d->Message->setText(text);
}

void TVrelSignInDialog::accept()
{
    // The login is trimmed but the password is not, so its spaces count.
    const QString login = d->Login->text().trimmed();
    if (login.isEmpty()) {
        showMessage(QStringLiteral("사용자 ID를 입력하십시오."));
        d->Login->setFocus();
        return;
    }
    if (d->Password->text().isEmpty()) {
        showMessage(QStringLiteral("비밀번호를 입력하십시오."));
        d->Password->setFocus();
        return;
    }
    TVrelSignIn result;
    {
        // Verifying a password takes a few tenths of a second by design.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        d->SignIn->setEnabled(false);
        // Restores the button and the cursor on every way out of this block, including the return
        // in the catch.
        const auto restore = qScopeGuard([this] {
            d->SignIn->setEnabled(true);
            QApplication::restoreOverrideCursor();
        });
        try {
            // Only EVrelError is caught here, and its text is shown after a generic note.
            result = d->Directory.SignIn(login, d->Password->text());
        } catch (const EVrelError &e) {
            showMessage(QStringLiteral("사용자 목록을 읽을 수 없습니다. %1").arg(e.Message()));
            return;
        }
    }
    // The password is cleared after every answer the directory gives, whether accepted or refused.
    d->Password->clear();
    if (!result.Succeeded()) {
        showMessage(RefusalText(result.Outcome, result.LockedUntil));
        d->Password->setFocus();
        return;
    }
    // The stored copy is passed, so ApplySignedInUser reads a user the dialog owns.
    d->User = result.User;
    ApplySignedInUser(&d->User);
    showMessage(QString());
    // The base accept() is called to close with Accepted; calling this override again would sign
    // in a second time.
    QDialog::accept();
}
