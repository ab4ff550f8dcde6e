// Web pages inside the application (libvrelweb, on Qt WebEngine): what the
// command router opens for rsURL entries. An application that links this
// library calls InstallWebPages once; without it, the router sends such pages
// to the browser. libvrel itself does not depend on the web engine.
#pragma once

#include "vrelForm.h"

#include <QUrl>
#include <memory>

#if defined(VREL_BUILD_WEB_LIBRARY)
#define VREL_WEB_EXPORT Q_DECL_EXPORT
#else
#define VREL_WEB_EXPORT Q_DECL_IMPORT
#endif

class QWebEngineView;
class TVrelCommandRouter;
class TVrelWebPagePrivate;

// A screen that shows one web page: its title follows the page's until a
// caption is set, and it keeps a position file like other screens when it
// has a ScreenID.
class VREL_WEB_EXPORT TVrelWebPage : public TVrelForm {
    Q_OBJECT
public:
    explicit TVrelWebPage(QWidget *AParent = nullptr);
    ~TVrelWebPage() override;

    // Starts loading `AUrl`.
    void Load(const QUrl &AUrl);
    QWebEngineView *View() const;

Q_SIGNALS:
    // The page has loaded (AOk) or failed to.
    void LoadFinished(bool AOk);

private:
    std::unique_ptr<TVrelWebPagePrivate> d;
};

// Makes `ARouter` open rsURL entries as TVrelWebPage screens in the main
// window's MDI area: the entry's caption as title, its Command as ScreenID.
VREL_WEB_EXPORT void InstallWebPages(TVrelCommandRouter &ARouter);
