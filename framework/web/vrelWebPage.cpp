/*
 * Embeds a QWebEngineView, with no margins, as the whole content of a TVrelForm, forwards the
 * view's loadFinished as the form's own LoadFinished signal and lets the page's title fill the
 * caption only while the window title is still empty. InstallWebPages gives the router a callback
 * that builds, loads and shows one such form for each entry it is asked to open.
 */
#include "vrelWebPage.h"

#include "vrelCommandRouter.h"
#include "vrelModule.h"

#include <QVBoxLayout>
#include <QWebEngineView>

class TVrelWebPagePrivate {
public:
    QWebEngineView *View = nullptr;
};

TVrelWebPage::TVrelWebPage(QWidget *AParent) : TVrelForm(AParent), d(std::make_unique<TVrelWebPagePrivate>())
{
    d->View = new QWebEngineView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->View);
    SetInitWidth(800);
    SetInitHeight(600);
    connect(d->View, &QWebEngineView::loadFinished, this, &TVrelWebPage::LoadFinished);
    connect(d->View, &QWebEngineView::titleChanged, this, [this](const QString &title) {
        if (windowTitle().isEmpty())
            SetCaption(title);
    });
}

TVrelWebPage::~TVrelWebPage() = default;

void TVrelWebPage::Load(const QUrl &AUrl)
{
    d->View->load(AUrl);
}

QWebEngineView *TVrelWebPage::View() const
{
    return d->View;
}

void InstallWebPages(TVrelCommandRouter &ARouter)
{
    ARouter.SetWebPageOpener([](const QUrl &url, const TMenuCollectionItem &entry) {
        // Without a module loader the callback returns false before any form is created.
        if (!ModuleLoader)
            return false;
        auto *page = new TVrelWebPage;
        page->SetCaption(TrimControl(entry.Caption()));
        page->SetScreenID(entry.Command());
        page->Load(url);
        ModuleLoader->ShowForm(page, 0, 0, nullptr, entry.Caption());
        return true;
    });
}
