#pragma once

#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>
#include <zuzezuza/layout/Card.h>

#include <memory>

namespace velora::layout {

class ExpanderPrivate;

/*!
    A card with a clickable header row (text and a chevron) and one content widget that is revealed and
    hidden with an animated height change.

    The expander gives itself a fixed height of its 44 px header plus the visible part of the content (and
    a 1 px divider between them), so a surrounding layout or scroll area reflows as it animates. While the
    height changes inside a QScrollArea, the header keeps its place in the viewport; scrolling is free
    again one event-loop turn after the transition ends.

    The content keeps its natural height, measured at the expander's width (height-for-width when the
    content has it), and is clipped. It is released by its WidgetOwnership when it is replaced or the
    expander ends: Owned content is deleted (or goes with the expander), Reparented content returns to
    the parent it had when it was handed in, Borrowed content is left without a parent.
*/
class VELORA_EXPORT Expander : public Card
{
    Q_OBJECT
    /// The header's text, also the header button's accessible name. Default empty.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    /// The content, set with ownership Borrowed through this property. Default null.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget NOTIFY contentWidgetChanged)
    /// The requested state; it changes when a transition starts. Default false.
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
    /// Whether expanding and collapsing animate (the motion policy has the last word). Default true.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)

public:
    explicit Expander(QWidget *parent = nullptr);
    ~Expander() override;

    QString headerText() const;
    void setHeaderText(const QString &text);

    QWidget *contentWidget() const;
    /// How the current content will be released. Default Borrowed; it becomes Borrowed again when the
    /// content is removed, taken or destroyed.
    velora::WidgetOwnership contentOwnership() const;
    /*!
        Makes @p widget the content, released later by @p ownership; the previous content is released
        by its own. Setting the current content again only changes the ownership; null removes the
        content. Returns false and changes nothing when @p widget is the expander or an ancestor of it.
    */
    bool setContentWidget(QWidget *widget, velora::WidgetOwnership ownership);
    /// setContentWidget(widget, Borrowed).
    bool setContentWidget(QWidget *widget);
    /*!
        Hands the content back hidden and without a parent, whatever its ownership; the caller owns it.
        The expander shrinks to its header while keeping its expanded state. Null without content.
    */
    QWidget *takeContentWidget();

    bool isExpanded() const;
    /// setExpandedAnimated(expanded, isAnimationEnabled()).
    void setExpanded(bool expanded);
    /// Changes the state; without animation the new height applies before this returns.
    void setExpandedAnimated(bool expanded, bool animated);
    /// Collapses an expanded expander and expands a collapsed one, through setExpanded().
    void toggleExpanded();

    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void headerTextChanged(const QString &text);
    void contentWidgetChanged(QWidget *widget);
    /// When contentOwnership() changes; after contentWidgetChanged when the content changes too.
    void contentOwnershipChanged(velora::WidgetOwnership ownership);
    void expandedChanged(bool expanded);
    void animationEnabledChanged(bool enabled);
    /// After expandedChanged, when the height starts moving towards the new state.
    void expansionTransitionStarted(bool expanding);
    /// When the height has reached the final state, also for a change without animation.
    void expansionTransitionFinished(bool expanded);
    /// The expander's own fixed height, once for every distinct value.
    void layoutHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Expander)

    friend class ExpanderPrivate;
    std::unique_ptr<ExpanderPrivate> const d_ptr;
};

} // namespace velora::layout
