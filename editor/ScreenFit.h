// Windows that fit the screen they open on, whatever its size and scaling.
#pragma once

#include <QRect>

// Room left around a window for its frame and title bar, which the window's
// own geometry does not include.
inline constexpr int kFrameRoom = 48;

// `wanted` moved, and made smaller only where moving is not enough, so that
// it and its frame lie inside `available` (a screen's available geometry).
inline QRect FitOnScreen(QRect wanted, const QRect &available)
{
    const int width = qMin(wanted.width(), available.width() - kFrameRoom / 3);
    const int height = qMin(wanted.height(), available.height() - kFrameRoom);
    const int right = available.left() + available.width() - kFrameRoom / 3 - width;
    const int bottom = available.top() + available.height() - kFrameRoom - height;
    wanted.setSize(QSize(width, height));
    wanted.moveTopLeft(QPoint(qBound(available.left(), wanted.left(), qMax(available.left(), right)),
                              qBound(available.top(), wanted.top(), qMax(available.top(), bottom))));
    return wanted;
}
