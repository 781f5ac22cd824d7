#include "collections/ItemViewScrollChrome_p.h"

#include "scrolling/ScrollBar.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace velora::collections::detail {

ItemViewScrollChrome::ItemViewScrollChrome(QAbstractItemView *view)
    : m_view(view)
{
}

ItemViewScrollChrome::~ItemViewScrollChrome() = default;

void ItemViewScrollChrome::install(Options options)
{
    if (m_vbar)
        return;
    m_placement = options.placement;
    m_hasHorizontal = !options.horizontalBarName.isEmpty();
    m_topWidget = options.topWidget;
    m_baseWheel = std::move(options.baseWheel);
    const auto request = options.syncRequest ? options.syncRequest : std::function<void()>([this] { sync(); });

    const auto makeBar = [&](Qt::Orientation orientation, const QString &name, QScrollBar *native) {
        auto *bar = new scrolling::ScrollBar(orientation, m_view);
        bar->setObjectName(name);
        bar->hide();
        // setValue() emits only on a change, so the pair settles after one round.
        QObject::connect(native, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
        QObject::connect(bar, &QScrollBar::valueChanged, native, &QScrollBar::setValue);
        QObject::connect(native, &QScrollBar::rangeChanged, m_view, [request] { request(); });
        return bar;
    };
    m_vbar = makeBar(Qt::Vertical, options.verticalBarName, m_view->QAbstractScrollArea::verticalScrollBar());
    if (options.overscrollHooks) {
        m_overscroll = new scrolling::OverscrollController(
            m_view->viewport(), 40.0, std::move(*options.overscrollHooks), m_view);
    }
    if (!options.horizontalBarName.isEmpty()) {
        m_hbar = makeBar(
            Qt::Horizontal, options.horizontalBarName, m_view->QAbstractScrollArea::horizontalScrollBar());
    }
}

void ItemViewScrollChrome::mirror(QScrollBar *native, scrolling::ScrollBar *overlay)
{
    // Range before value: a value copied into a stale range would be clamped and written back.
    overlay->setRange(native->minimum(), native->maximum());
    overlay->setPageStep(native->pageStep());
    overlay->setValue(native->value());
}

void ItemViewScrollChrome::sync()
{
    // Views may sync from hooks that a sync itself sets off.
    if (m_syncing)
        return;
    m_syncing = true;
    for (QScrollBar *bar :
        { m_view->QAbstractScrollArea::horizontalScrollBar(), m_view->QAbstractScrollArea::verticalScrollBar() }) {
        if (bar) {
            bar->setAttribute(Qt::WA_DontShowOnScreen);
            bar->hide();
        }
    }
    // A view with two bars syncs only once both exist.
    if (m_vbar && (!m_hasHorizontal || m_hbar)) {
        syncVertical();
        if (m_hbar) {
            syncHorizontal();
            m_vbar->raise();
            m_hbar->raise();
        }
    }
    m_syncing = false;
}

void ItemViewScrollChrome::syncVertical()
{
    QScrollBar *native = m_view->QAbstractScrollArea::verticalScrollBar();
    if (!native)
        return;
    mirror(native, m_vbar);
    const bool visible = native->maximum() > native->minimum();
    m_vbar->setVisible(visible);
    if (!visible)
        return;
    const int t = m_vbar->thickness();
    const int w = m_view->width();
    const int h = m_view->height();
    QRect rect;
    if (m_placement == Placement::Edge) {
        const int top = (m_topWidget && m_topWidget->isVisible()) ? m_topWidget->geometry().bottom() + 2 : 2;
        rect = QRect(w - t, top, t, std::max(0, h - top - 3));
    } else {
        const int top = m_view->viewport()->y() + 2;
        rect = QRect(w - t - 2, top, t, std::max(0, h - top - 3));
    }
    m_vbar->setGeometry(rect);
    m_vbar->raise();
}

void ItemViewScrollChrome::syncHorizontal()
{
    QScrollBar *native = m_view->QAbstractScrollArea::horizontalScrollBar();
    if (!native)
        return;
    mirror(native, m_hbar);
    const bool visible = native->maximum() > native->minimum();
    m_hbar->setVisible(visible);
    if (!visible)
        return;
    const int t = m_hbar->thickness();
    const int x = m_view->viewport()->x() + 2;
    m_hbar->setGeometry(QRect(x, m_view->height() - t - 2, std::max(0, m_view->width() - x - 2), t));
}

void ItemViewScrollChrome::handleWheel(QWheelEvent *event)
{
    if (m_overscroll) {
        m_overscroll->handleWheel(event);
        return;
    }
    QScrollBar *native = m_view->QAbstractScrollArea::verticalScrollBar();
    const int delta = event->angleDelta().y();
    if (m_chaining && delta != 0 && native) {
        const bool beyondStart = delta > 0 && native->value() <= native->minimum();
        const bool beyondEnd = delta < 0 && native->value() >= native->maximum();
        if (beyondStart || beyondEnd) {
            // Left unaccepted so that the parent scrolls.
            event->ignore();
            return;
        }
    }
    if (m_baseWheel)
        m_baseWheel(event);
    sync();
}

int ItemViewScrollChrome::adjustedVerticalOffset(int base) const
{
    return m_overscroll ? base - qRound(m_overscroll->offset()) : base;
}

SelectionMode ItemViewScrollChrome::selectionMode() const { return m_selectionMode; }

bool ItemViewScrollChrome::setSelectionMode(SelectionMode mode)
{
    if (m_selectionMode == mode)
        return false;
    m_selectionMode = mode;
    static constexpr QAbstractItemView::SelectionMode qtModes[] = { QAbstractItemView::NoSelection,
        QAbstractItemView::SingleSelection, QAbstractItemView::MultiSelection, QAbstractItemView::ExtendedSelection };
    m_view->QAbstractItemView::setSelectionMode(qtModes[std::clamp(int(mode), 0, 3)]);
    return true;
}

scrolling::ScrollBar *ItemViewScrollChrome::verticalBar() const { return m_vbar; }
scrolling::ScrollBar *ItemViewScrollChrome::horizontalBar() const { return m_hbar; }
scrolling::OverscrollController *ItemViewScrollChrome::overscroll() const { return m_overscroll; }

bool ItemViewScrollChrome::isScrollChainingEnabled() const
{
    return m_overscroll ? m_overscroll->isScrollChainingEnabled() : m_chaining;
}

bool ItemViewScrollChrome::setScrollChainingEnabled(bool enabled)
{
    if (isScrollChainingEnabled() == enabled)
        return false;
    if (m_overscroll)
        m_overscroll->setScrollChainingEnabled(enabled);
    else
        m_chaining = enabled;
    return true;
}

bool ItemViewScrollChrome::isOverscrollEnabled() const
{
    return m_overscroll && m_overscroll->isOverscrollEnabled();
}

bool ItemViewScrollChrome::setOverscrollEnabled(bool enabled)
{
    if (!m_overscroll || m_overscroll->isOverscrollEnabled() == enabled)
        return false;
    m_overscroll->setOverscrollEnabled(enabled);
    return true;
}

} // namespace velora::collections::detail
