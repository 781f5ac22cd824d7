#pragma once

#include "navigation/StackContentHost.h"

#include "core/HostedWidgets_p.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QColor>

#include <functional>

QT_BEGIN_NAMESPACE
class QParallelAnimationGroup;
class QStackedLayout;
QT_END_NAMESPACE

namespace velora::navigation {

class StackContentHostPrivate
{
public:
    using TransitionEffect = StackContentHost::TransitionEffect;

    struct PageRecord
    {
        QPointer<QWidget> page;
        QPointer<QWidget> stackWidget;
        // Lookups compare this, so a page is still found while it is being destroyed.
        QWidget *pageIdentity = nullptr;
        QPointer<QWidget> previousParent;
        WidgetOwnership ownership = WidgetOwnership::Owned;
        bool placeholder = false;
    };

    explicit StackContentHostPrivate(StackContentHost *host);

    bool canHostPage(QWidget *widget) const;
    PageRecord makePage(QWidget *widget, WidgetOwnership ownership);
    void removeStackWidget(QWidget *widget);
    static void deletePlaceholder(const PageRecord &record);
    QWidget *transferPage(const PageRecord &record);
    void releasePageRecord(const PageRecord &record);
    bool extractPage(int index, PageRecord *out);
    void finishPageRemoval(int index);
    void normalizeCurrentIndexAfterRemoval(int removed);
    QWidget *stackWidgetAt(int index) const;
    void syncLayoutCurrent();
    void showOnlyStackWidget(QWidget *widget);
    bool canAnimate(QWidget *from, QWidget *to, bool animated) const;
    QPoint transitionStartOffset(const QRect &rect, int direction) const;
    void discardTransitionGroup();
    void setBusy(bool value);
    void snapTransition();
    void finishTransition(int index, const QPointer<QWidget> &widget);
    /// A page left without the host letting it go: another parent took it, or it is being deleted.
    void handlePageDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    void clearPagesImpl(bool release);
    bool replacePageImpl(
        int index, QWidget *widget, WidgetOwnership ownership, bool releaseOld, QWidget **out);
    QRect pageRect() const;

    static StackContentHostPrivate *get(StackContentHost *host) { return host->d_ptr.get(); }
    /*!
        Lets @p owner, the host's parent, say which opaque colour it paints under the host (or an
        invalid one when it paints none). The host then blends its fill over that colour itself and
        paints opaque: what lies beneath is not painted again when only a page changed.
    */
    void setUnderlayProvider(QWidget *owner, std::function<QColor()> provider);
    /// The owner's opaque colour beneath the host now, or an invalid colour.
    QColor currentUnderlay() const;
    /// The content fill blended over @p under, as the raster engine blends it.
    QColor fillOver(const QColor &under);
    /// Makes the host opaque to the widgets beneath it, or not, once the current paint is over.
    void settleOpaque(bool opaque);

    StackContentHost *const q;
    // The pages handed in (blank pages are the host's own and not recorded).
    velora::detail::HostedWidgets hosted;
    QColor contentFill;
    QColor contentBorder;
    double topLeftRadius = 0.0;
    QStackedLayout *stackLayout = nullptr;
    QList<PageRecord> pages;
    int currentIndex = -1;
    bool busy = false;
    bool transitionAnimationEnabled = true;
    TransitionEffect transitionEffect = TransitionEffect::SlideFromLeft;
    QPointer<QParallelAnimationGroup> transitionGroup;
    std::function<QColor()> underlayProvider;
    QPointer<QWidget> underlayOwner;
    // The colour last painted beneath: while the host is still opaque after its owner stopped painting
    // one, the pixels beneath are those of that colour.
    QColor lastUnderlay;
    QColor fillOverUnder;
    QColor fillOverFill;
    QColor fillOverResult;
    bool opaqueSettling = false;
};

} // namespace velora::navigation
