#pragma once

#include "navigation/StackContentHost.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>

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
        QMetaObject::Connection destroyedConnection;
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
    void handlePageDestroyed(QWidget *widget);
    void clearPagesImpl(bool release);
    bool replacePageImpl(
        int index, QWidget *widget, WidgetOwnership ownership, bool releaseOld, QWidget **out);
    QRect pageRect() const;

    StackContentHost *const q;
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
};

} // namespace velora::navigation
