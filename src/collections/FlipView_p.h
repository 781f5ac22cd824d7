#pragma once

#include "collections/FlipView.h"
#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QRegion>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::collections {

// Paints frame, navigation buttons and page dots above the pages; mouse input passes through to the
// view.
class FlipViewOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit FlipViewOverlay(FlipView *view);
    ~FlipViewOverlay() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FlipViewOverlay)
    /// The view while this overlay is still its part; null once an application moved it elsewhere.
    FlipView *view() const;

    QPointer<QWidget> m_view;
};

namespace detail {

// Geometry of the overlay's parts for a view rectangle.
QRect flipViewPreviousButtonRect(const QRect &r, Qt::Orientation orientation, Qt::LayoutDirection direction);
QRect flipViewNextButtonRect(const QRect &r, Qt::Orientation orientation, Qt::LayoutDirection direction);
QRect flipViewPageIndicatorRect(
    const QRect &r, Qt::Orientation orientation, int pageCount, Qt::LayoutDirection direction);

class FlipViewPrivate
{
public:
    // The raw pointer stays set after the widget is gone, so that its destroyed notification still
    // finds the record.
    struct PageRecord
    {
        QWidget *key = nullptr;
        QPointer<QWidget> widget;
        /// The mask the page brought along; the view cuts its corners from it and gives it back.
        QRegion ownMask;
    };

    explicit FlipViewPrivate(FlipView *view);

    void layoutPages();
    /// Cuts the pixels outside the rounded outline from the shown pages' masks.
    void clipPagesToOutline();
    void restoreOwnMask(const PageRecord &record);
    // False when the view was deleted meanwhile.
    bool animateSlide(int from, int to);
    /// Takes the page out of the list; @p restoreMask is false for a page being deleted.
    PageRecord extract(int index, bool restoreMask = true);
    void updateAfterPageRemoval(int index);
    /// A page another parent took or that was deleted: removed as if it were taken, without touching it.
    void handlePageDeparted(QObject *key, bool destroyed);
    void handleSlideFinished();
    void raiseOverlay();
    void updateOverlay();
    bool slideRunning() const;

    bool buttonsActive() const;
    bool previousButtonActive() const;
    bool nextButtonActive() const;
    QRect previousButtonRect() const;
    QRect nextButtonRect() const;

    FlipView *const q;
    // An application may take the overlay away or delete it; the view then goes on without it.
    velora::detail::InnerWidget<FlipViewOverlay> overlay;
    QList<PageRecord> pages;
    /// The pages' ownership and former parents.
    velora::detail::HostedWidgets hosted;
    int currentIndex = -1;
    Qt::Orientation orientation = Qt::Horizontal;
    bool showNavigationButtons = true;
    bool showPageIndicator = true;
    double slideOffset = 0.0;
    QPropertyAnimation *slideAnimation = nullptr;
    int previousIndex = -1;
    bool hovered = false;
    bool prevHovered = false;
    bool nextHovered = false;
    bool prevPressed = false;
    bool nextPressed = false;
    QElapsedTimer wheelTimer;
    int gestureDelta = 0;
    bool gestureFlipped = false;
    int pendingFlip = 0;
    int wheelDelta = 0;
    bool wheelLocked = false;
    bool destroying = false;
    // Qt's animation still reads itself after finished() returns, so a view deleted from inside that
    // emission must not delete its animation at once.
    int slideFinishDepth = 0;
};

} // namespace detail
} // namespace velora::collections
