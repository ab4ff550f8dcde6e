// The widget library of vrelmenu (see ToolWidgetKit.h): the commands that
// check a definition by the editor's rules and that build menus, with the
// application, the framework and the prompter they run with.
#include "ToolWidgetKit.h"

#include "vrelFramework.h"
#include "vrelPrompt.h"
#include "vrelShortCut.h"

#include <QApplication>

extern const TToolCommand CheckCommand;
extern const TToolCommand MenuCommand;

namespace {

const TToolCommand *const kCommands[] = {&CheckCommand, &MenuCommand};

// Boxes become lines on stderr; questions and dialogs are answered with Cancel.
class TToolPrompter final : public TVrelPrompter {
public:
    void ShowMessage(const QString &text) override { WriteError(text); }
    void ShowError(const QString &text) override { WriteError(text); }
    QMessageBox::StandardButton Ask(const QString &, const QString &text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        WriteError(text);
        return QMessageBox::Cancel;
    }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    QString OpenFileName(const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &) override { return QString(); }
};

// The toolkit's notes on its surroundings (runtime directory, fonts) are not
// the tool's output: stderr carries the tool's own errors only.
void dropToolkitNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        WriteError(qFormatLogMessage(type, context, message));
}

// The commands that build menus run with the widget toolkit, on the offscreen
// platform unless the environment names another.
std::unique_ptr<QCoreApplication> makeApplication(const TToolCommand &command, int &argc, char **argv)
{
    if (!command.Widgets)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropToolkitNotes);
    return std::make_unique<QApplication>(argc, argv);
}

class TWidgetRun final : public TToolRun {
public:
    TWidgetRun(const TToolCommand &command, int &argc, char **argv) : FApplication(makeApplication(command, argc, argv))
    {
    }

private:
    const std::unique_ptr<QCoreApplication> FApplication;
    TVrelFramework FFramework;
    TToolPrompter FPrompter;
    const TVrelPrompterScope FPrompts{&FPrompter};
};

std::unique_ptr<TToolRun> start(const TToolCommand &command, int &argc, char **argv)
{
    return std::make_unique<TWidgetRun>(command, argc, argv);
}

QString hotKeyText(QStringView text)
{
    return ShortCutToText(TextToShortCut(text));
}

const TToolWidgetKit kKit{kCommands, start, hotKeyText};

} // namespace

extern "C" Q_DECL_EXPORT const TToolWidgetKit *VrelMenuWidgetKit()
{
    return &kKit;
}
