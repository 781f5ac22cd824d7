#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "navigation/TabView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QKeyEvent;
class QMouseEvent;
QT_END_NAMESPACE

namespace velora::navigation {

class TabViewPrivate
{
public:
    explicit TabViewPrivate(TabView *view);

    TabView *const q;
    QList<TabViewItem> tabs;
    // The strip while it is the view's child: an application may move or delete it, and the view then
    // goes on without it (no tabs are shown, the geometry queries answer null rectangles).
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<TabStrip> strip;
    int selected = -1;
    TabView::TabWidthMode widthMode = TabView::TabWidthMode::Equal;
    TabView::CloseButtonOverlayMode overlayMode = TabView::CloseButtonOverlayMode::Auto;
    bool tabsClosable = true;
    bool addButtonVisible = true;
    bool reorderEnabled = false;
    bool acceleratorsEnabled = true;
    Typography::FontRole fontRole = Typography::FontRole::Body;
    QString iconFamily = Typography::FontFamily::VeloraIcons;
    QString lastOwnDescription;
    QPointer<QWidget> pageHost;
    QMetaObject::Connection pageHostWatch;

    int firstEnabledIndex() const;
    int lastEnabledIndex() const;
    /// The enabled tab @p step places from the selected one, going round past either end; -1 for none.
    int enabledIndexAround(int step) const;
    void clampSelectedIndex();
    void syncTabStrip();
    void updateChildGeometry();
    void updateAccessibleText();
    /// Emits selectedIndexChanged() and currentChanged() for @p index; false when a slot deleted the view.
    /// A slot that selects another tab announces that selection in full, and currentChanged() for
    /// @p index, no longer true, is left out.
    bool emitSelection(int index);
    /// Emits the selection pair and then tabsChanged(), stopping as soon as a slot deletes the view.
    void emitSelectionThenTabs();
    QRect translateFromStrip(const QRect &rect) const;
    void setActiveShortcutOwner();
    bool handleShortcutKey(QKeyEvent *event);
    bool forwardMouseEvent(QMouseEvent *event);
    /// Whether @p receiver is the view, the page host or inside either.
    bool isOwnReceiver(QObject *receiver) const;
    void stripDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
};

} // namespace velora::navigation
