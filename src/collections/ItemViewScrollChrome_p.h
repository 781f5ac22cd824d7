#pragma once

#include "collections/SelectionMode.h"
#include "core/VeloraGlobal.h"
#include "scrolling/OverscrollController.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractItemView;
class QScrollBar;
class QWheelEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections::detail {

/*!
    The scroll chrome shared by the library's item views: Qt's native bars stay hidden but keep the
    authoritative range and value (so keyboard navigation and scrollTo() keep working), thin overlay
    bars mirror them, an optional overscroll controller takes the wheel, and the library's selection
    mode is mapped onto Qt's.

    The view owns one instance, calls install() once at the end of its constructor and forwards its
    wheel, offset and selection-mode members to it. Bars and controller are Qt children of the view.
*/
class VELORA_EXPORT ItemViewScrollChrome
{
public:
    /// Where the vertical bar sits: flush with the right edge below the top widget, or inset inside a
    /// frame below the viewport's top (views with a column header).
    enum class Placement { Edge, Inset };

    struct Options
    {
        QString verticalBarName;
        /// Empty: the view has no horizontal overlay bar.
        QString horizontalBarName;
        Placement placement = Placement::Edge;
        /// A header whose bottom edge, while visible, sets the vertical bar's top; may be null.
        QWidget *topWidget = nullptr;
        /// Present: wheel events go to an overscroll controller built with these hooks.
        std::optional<scrolling::OverscrollController::Hooks> overscrollHooks;
        /// The view's own wheel handling, used when there is no controller.
        std::function<void(QWheelEvent *)> baseWheel;
        /// The view's sync entry, run on native range changes (it may do more than sync()).
        std::function<void()> syncRequest;
    };

    explicit ItemViewScrollChrome(QAbstractItemView *view);
    ~ItemViewScrollChrome();

    /// Expects both native scroll-bar policies to be Qt::ScrollBarAlwaysOff already. Runs once.
    void install(Options options);

    void sync();
    void handleWheel(QWheelEvent *event);
    /// @p base minus the rubber-band offset, rounded half away from zero.
    int adjustedVerticalOffset(int base) const;

    SelectionMode selectionMode() const;
    /// True when the value changed; the view then emits selectionModeChanged().
    bool setSelectionMode(SelectionMode mode);

    scrolling::ScrollBar *verticalBar() const;
    scrolling::ScrollBar *horizontalBar() const;
    scrolling::OverscrollController *overscroll() const;

    bool isScrollChainingEnabled() const;
    /// True when the value changed.
    bool setScrollChainingEnabled(bool enabled);
    bool isOverscrollEnabled() const;
    /// True when the value changed; views without a controller have no overscroll to turn on.
    bool setOverscrollEnabled(bool enabled);

private:
    void syncVertical();
    void syncHorizontal();
    void mirror(QScrollBar *native, scrolling::ScrollBar *overlay);

    QAbstractItemView *m_view;
    QPointer<scrolling::ScrollBar> m_vbar;
    QPointer<scrolling::ScrollBar> m_hbar;
    QPointer<scrolling::OverscrollController> m_overscroll;
    QPointer<QWidget> m_topWidget;
    Placement m_placement = Placement::Edge;
    std::function<void(QWheelEvent *)> m_baseWheel;
    SelectionMode m_selectionMode = SelectionMode::Single;
    bool m_hasHorizontal = false;
    bool m_chaining = false;
    bool m_syncing = false;
    Q_DISABLE_COPY_MOVE(ItemViewScrollChrome)
};

} // namespace velora::collections::detail
