/*
 * Finds the graphics view through which an embedded window is shown, follows such embeddings
 * outwards to the final window, and frees popups from them. widgetPresentationBridge() answers for
 * one embedding; widgetPresentationWindow() repeats it from each viewport found until a window has
 * no embedding.
 */
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QWidget>

namespace velora::compat {

namespace {
constexpr int kMaxEmbeddingHops = 32;
}

PresentationBridge widgetPresentationBridge(const QWidget *widget)
{
    if (!widget)
        return {};
    QGraphicsProxyWidget *proxy = widget->window()->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return {};
    const QList<QGraphicsView *> views = proxy->scene()->views();
    if (views.isEmpty())
        return {};

    QGraphicsView *view = nullptr;
    for (QGraphicsView *candidate : views) {
        if (candidate->isVisible() && candidate->isActiveWindow()) {
            view = candidate;
            break;
        }
    }
    if (!view) {
        for (QGraphicsView *candidate : views) {
            if (candidate->isVisible()) {
                view = candidate;
                break;
            }
        }
    }
    // Even a hidden view supplies a usable mapping, so geometry can be computed before anything is
    // shown.
    if (!view)
        view = views.constFirst();

    PresentationBridge bridge;
    bridge.viewport = view->viewport();
    bridge.transform = proxy->deviceTransform(view->viewportTransform());
    bridge.visible = proxy->isVisible();
    return bridge;
}

QWidget *widgetPresentationWindow(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (int hop = 0; hop < kMaxEmbeddingHops; ++hop) {
        const PresentationBridge bridge = widgetPresentationBridge(widget);
        if (!bridge.viewport)
            return widget->window();
        widget = bridge.viewport;
    }
    return nullptr;
}

void prepareNativeWidgetPopup(QWidget *popup)
{
    if (!popup)
        return;
    const QPointer<QWidget> guard(popup);
    // Changing window flags hides a visible widget, so this is skipped when the flag is already
    // there.
    if (!popup->windowFlags().testFlag(Qt::BypassGraphicsProxyWidget))
        popup->setWindowFlag(Qt::BypassGraphicsProxyWidget, true);
    if (!guard)
        return;
    if (QGraphicsProxyWidget *proxy = popup->graphicsProxyWidget()) {
        const QPointer<QGraphicsProxyWidget> proxyGuard(proxy);
        // A proxy deletes the widget it still holds, so the popup is detached first. The guard
        // covers a proxy that disappears during the detaching.
        proxy->setWidget(nullptr);
        delete proxyGuard.data();
    }
}

} // namespace velora::compat
