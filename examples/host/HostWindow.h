// The main window of VrelHost: a menu bar built from a menu file, an MDI area
// for the screens, and a status bar for what the screens send to the main
// window and the links they receive. Menu clicks open screens through the
// module loader; command entries send links between the open screens.
#pragma once

#include <QMainWindow>

class QMdiArea;
class TMenuCollectionItem;
class TVrelForm;
class TVrelLink;

class THostWindow : public QMainWindow {
    Q_OBJECT

public:
    // Uses the framework's process-wide menu manager and module loader, which
    // must exist for the lifetime of the window.
    THostWindow();
    ~THostWindow() override;

    QMdiArea *MdiArea() const { return FArea; }

    // Loads `fileName` through the menu manager with this permission level
    // and hide mode, and builds the menu bar from it. False when the file is
    // missing or unreadable (the user has been told).
    bool OpenMenu(const QString &fileName, quint16 level, bool hideMode);

    // What a clicked menu entry does, by its run style: a command entry
    // (rsCommand) sends a link, an entry without a run style does nothing,
    // any other opens its screen.
    void RunEntry(const TMenuCollectionItem &entry);
    // Opens the screen of a menu entry: its code, its screen style, its caption.
    void OpenScreen(const TMenuCollectionItem &entry);
    // Sends a link from the active screen to the open screens whose code is
    // the entry's Command (route stWindow). The entry's ShortCaption is the
    // link's command, its Parameters ("name=value") the link's one parameter.
    void SendLink(const TMenuCollectionItem &entry);

    // The screen of the active sub-window, or null.
    TVrelForm *ActiveScreen() const;

protected:
    bool event(QEvent *event) override;

private:
    // Shows in the status bar a link that a screen received; given to every
    // open screen whose module does not handle links itself.
    void showReceivedLink(const TVrelForm &receiver, const TVrelLink &link);
    void watchLinks();
    // A separator shows as a line only, without the "-" of its caption.
    void clearSeparatorLabels();

    QMdiArea *FArea;
};
