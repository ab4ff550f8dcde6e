// Sign-in for applications: a dialog that asks for a login name and a
// password, signs in against a user directory and gives the menu manager's
// Level the user's groups. Enter signs in, Esc cancels. A refusal says why
// without telling whether the login name exists: an unknown name and a wrong
// password read alike, and names nobody holds are locked like others.
#pragma once

#include "vrelGlobal.h"

#include "vrelUserDirectory.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class TVrelSignInDialogPrivate;

class VREL_EXPORT TVrelSignInDialog : public QDialog {
    Q_OBJECT
public:
    // `directory` must outlive the dialog.
    explicit TVrelSignInDialog(TVrelUserDirectory &directory, QWidget *parent = nullptr);
    ~TVrelSignInDialog() override;

    // Fills the login name (the password field then has the focus).
    void SetLogin(const QString &login);
    // The user who signed in; meaningful once the dialog was accepted.
    const TVrelUser &User() const;
    // What the dialog says under the fields: why the last try was refused.
    QString Message() const;

    QLineEdit *LoginEdit() const;
    QLineEdit *PasswordEdit() const;

    // The text shown for each refusal; `lockedUntil` for Locked.
    static QString RefusalText(TSignInOutcome outcome, const QDateTime &lockedUntil = QDateTime());

public slots:
    // Signs in with what the fields hold: on success the menu manager's
    // Level becomes the user's groups and the dialog closes with Accepted;
    // otherwise it says why, empties the password and stays open.
    void accept() override;

private:
    void showMessage(const QString &text);
    std::unique_ptr<TVrelSignInDialogPrivate> d;
};

// Gives the process-wide menu manager (when it exists) the level of a
// signed-in user: the user's groups. Null (nobody signed in) gives level 0,
// which grants no entry.
VREL_EXPORT void ApplySignedInUser(const TVrelUser *user);
