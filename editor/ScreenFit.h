// Windows that fit the screen they open on, whatever its size and scaling.
#pragma once

#include <QDockWidget>
#include <QRect>
#include <QScrollArea>

// Room left for a window's frame, which the window's own geometry does not
// include: its title bar above, a border at the other sides.
inline constexpr int kTitleRoom = 32;
inline constexpr int kBorderRoom = 8;

// `wanted` moved, and made smaller only where moving is not enough, so that
// it and its frame lie inside `available` (a screen's available geometry).
inline QRect FitOnScreen(QRect wanted, const QRect &available)
{
    const int width = qMin(wanted.width(), available.width() - 2 * kBorderRoom);
    const int height = qMin(wanted.height(), available.height() - kTitleRoom - kBorderRoom);
    const int left = available.left() + kBorderRoom;
    const int top = available.top() + kTitleRoom;
    const int right = available.left() + available.width() - kBorderRoom - width;
    const int bottom = available.top() + available.height() - kBorderRoom - height;
    return QRect(qBound(left, wanted.left(), qMax(left, right)), qBound(top, wanted.top(), qMax(top, bottom)),
                 width, height);
}

// Puts `body` into `pane` inside a frameless scroll area: a pane given less
// room than its fields need scrolls instead of growing the window past the
// screen; given more, the body fills it.
inline void SetPaneBody(QDockWidget *pane, QWidget *body)
{
    auto *scroll = new QScrollArea(pane);
    scroll->setObjectName(pane->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    pane->setWidget(scroll);
}
