#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "core/WidgetOwnership.h"
#include "layout/Expander.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QScrollBar;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora {
class FontIcon;
}
namespace velora::basicinput {
class Button;
}
namespace velora::textfields {
class Label;
}

namespace velora::layout {

class Divider;

namespace detail {

inline constexpr char kExpanderHeaderName[] = "veloraExpanderHeader";
inline constexpr int kExpanderHeaderHeight = 44;
inline constexpr int kExpanderDividerHeight = 1;

/// Height of an expander with a @p headerHeight header whose clip shows @p contentHeight pixels of content.
constexpr int expanderTotalHeight(int contentHeight, int headerHeight)
{
    return contentHeight <= 0 ? headerHeight : contentHeight + headerHeight + kExpanderDividerHeight;
}

/// The header button of @p expander, found by its object name; null for null.
QWidget *expanderHeader(const Expander *expander);

} // namespace detail

/// Hears the layout requests that reach the clip, which has no layout of its own to take them.
class ExpanderClipWatcher final : public QObject
{
public:
    explicit ExpanderClipWatcher(ExpanderPrivate *d)
        : d(d)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ExpanderPrivate *const d;
};

class ExpanderPrivate
{
public:
    explicit ExpanderPrivate(Expander *q);

    void build();

    /// kExpanderHeaderHeight grown with the header's text at larger font scales.
    int headerHeight() const;
    int naturalContentHeight();
    int currentContentHeight() const;
    void updateChildGeometry();
    void applyFraction(double value);
    void runTransitionTo(double target, bool animate);
    void finishTransitionAt(double value);
    void handleAnimationFinished();
    void handleMotionPolicyChanged();
    /// The content asked for a new layout: a shown content is measured again, as a layout would.
    void handleContentLayoutRequest();

    /// Forgets the content and hands it on by its ownership. Returns the ownership it had.
    WidgetOwnership releaseContent(bool deleteOwned, bool giveBackReparented);
    /// Forgets the content; answers it while it is still in the clip, null once it is someone else's.
    QWidget *forgetContent();
    /// The content another parent took or that was deleted: let go as if taken, without touching it.
    void handleContentDeparted();

    void beginViewportTransition();
    void synchronizeViewportLayout();
    void restoreViewportAnchor();
    void finishViewportTransition();
    void clearViewportAnchor();

    Expander *const q;

    // The parts an application may take away or delete; each use skips a part that is gone.
    velora::detail::InnerWidget<basicinput::Button> header;
    velora::detail::InnerWidget<textfields::Label> headerLabel;
    velora::detail::InnerWidget<FontIcon> chevron;
    velora::detail::InnerWidget<Divider> divider;
    velora::detail::InnerWidget<QWidget> clip;
    QVariantAnimation *animation = nullptr;
    ExpanderClipWatcher clipWatcher { this };

    QString headerText;

    QPointer<QWidget> content;
    WidgetOwnership ownership = WidgetOwnership::Borrowed;
    /// The content's record, with the parent it had before it was handed in.
    velora::detail::HostedWidgets hosted;

    bool expanded = false;
    bool animationEnabled = true;
    double fraction = 0.0;
    int naturalHeight = 0;
    int lastReportedHeight = -1;

    bool anchorActive = false;
    bool anchorGuard = false;
    quint64 transitionGeneration = 0;
    int anchorOffset = 0;
    QPointer<QScrollArea> scrollArea;
    QPointer<QScrollBar> scrollBar;
    QMetaObject::Connection rangeConnection;
    QMetaObject::Connection valueConnection;
};

} // namespace velora::layout
