/*
 * Provides the standard prompter and the process-wide state behind Prompter, SetPrompter and the
 * file-dialog start. Every box is modal and parented to the active window; without a QApplication,
 * messages and questions go to standard error while input boxes and file dialogs report a cancel.
 * Installed prompters are held by plain pointer, so the caller keeps each one alive while it is
 * installed.
 */
#include "vrelPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <cstdio>
#include <utility>

namespace {

bool haveWidgets()
{
    // A QGuiApplication alone does not count: widgets need a QApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QWidget *activeWindow()
{
    return QApplication::activeWindow();
}

// A box shows its lines in the platform's proportional UI font, whatever
// font the program or the window it belongs to has set (a fixed-pitch font
// of a few pixels draws the lines of a long message over each other).
QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, text, buttons, activeWindow());
    box.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = box.exec();
    // When a button was clicked its standard button is returned; otherwise the value exec returned
    // is taken as the button.
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::StandardButton(result);
}

void toStdErr(const QString &text)
{
    // Each text ends with a line break and is written in the local encoding.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Qt's own dialogs, or standard error for programs without a window system.
class TStandardPrompter final : public TVrelPrompter {
public:
    void ShowMessage(const QString &text) override
    {
        if (!haveWidgets())
            return toStdErr(text);
        runBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    }

    void ShowError(const QString &text) override
    {
        if (!haveWidgets())
            return toStdErr(text);
        runBox(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    }

    QMessageBox::StandardButton Ask(const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        if (!haveWidgets()) {
            toStdErr(text);
            // Cancel is returned whatever buttons were offered, so with no one to answer, no
            // positive choice is reported.
            return QMessageBox::Cancel;
        }
        return runBox(QMessageBox::Question, caption, text, buttons, defaultButton);
    }

    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        if (!haveWidgets())
            return false;
        bool ok = false;
        const QString text =
            QInputDialog::getText(activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
        // On cancel `value` keeps what the caller passed in.
        if (ok)
            value = text;
        return ok;
    }

    QString OpenFileName(const QString &filter, const QString &defaultSuffix) override
    {
        return runFileDialog(QFileDialog::AcceptOpen, filter, defaultSuffix);
    }

    QString SaveFileName(const QString &filter, const QString &defaultSuffix) override
    {
        return runFileDialog(QFileDialog::AcceptSave, filter, defaultSuffix);
    }

private:
    static QString runFileDialog(QFileDialog::AcceptMode mode, const QString &filter,
                                 const QString &defaultSuffix)
    {
        if (!haveWidgets())
            return {};
        QFileDialog dialog(activeWindow());
        dialog.setAcceptMode(mode);
        // Open accepts only an existing file; save also accepts a new name.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        if (const QString start = FileDialogStart(); !start.isEmpty()) {
            const QFileInfo info(start);
            // A path that is not a folder, a missing one included, counts as a file:
            // "/data/menu.dat" opens "/data" with "menu.dat" filled in.
            if (info.isDir()) {
                dialog.setDirectory(start);
            } else {
                dialog.setDirectory(info.absolutePath());
                dialog.selectFile(info.fileName());
            }
        }
        if (mode == QFileDialog::AcceptSave)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

TStandardPrompter gStandard;
// Null means the standard prompter; SetPrompter(nullptr) returns to this state.
TVrelPrompter *gCurrent = nullptr;
QString gFileDialogStart;

} // namespace

QString SetFileDialogStart(const QString &path)
{
    // std::exchange stores the new start and hands back the old one in one step.
    return std::exchange(gFileDialogStart, path);
}

QString FileDialogStart()
{
    return gFileDialogStart;
}

TVrelPrompter &Prompter()
{
    return gCurrent ? *gCurrent : gStandard;
}

TVrelPrompter *SetPrompter(TVrelPrompter *prompter)
{
    TVrelPrompter *previous = gCurrent;
    gCurrent = prompter;
    return previous;
}
