#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class StackContentHostPrivate;
/*!
    The page container of a navigation frame's content area, also usable on its own. It keeps an
    ordered list of pages and shows exactly one of them (or none); changing the current page slides the
    incoming page into place under the global motion policy while busy() is true. Behind the pages it
    paints a content surface (fill, a rounded top-left corner, border).

    Each page carries a WidgetOwnership deciding what happens when it leaves the host: Owned pages are
    deleted, Reparented pages go back to the parent they had when handed in (if it still exists),
    Borrowed pages are left without parent. A null page is a blank placeholder made by the host.
    Pages hidden during a theme change catch up when they are next shown.
*/
class VELORA_EXPORT StackContentHost : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// A slide between pages runs. Default false.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The direction family of the slide, read when a slide starts. Default SlideFromLeft. A value that
    /// names no member is stored as it is and slides nowhere: the page appears in place.
    Q_PROPERTY(TransitionEffect transitionEffect READ transitionEffect WRITE setTransitionEffect NOTIFY
            transitionEffectChanged)

public:
    enum class TransitionEffect : int {
        SlideFromLeft = 0, ///< The incoming page slides in sideways.
        SlideFromBottom = 1, ///< The incoming page slides in vertically.
    };
    Q_ENUM(TransitionEffect)

    explicit StackContentHost(QWidget *parent = nullptr);
    /// Borrowed pages are left without parent and Reparented ones go back to their former parent;
    /// Owned and blank pages go with the host.
    ~StackContentHost() override;

    /// The number of pages, blank ones included.
    int count() const;
    /// -1 when no page is current.
    int currentIndex() const;
    bool busy() const;
    TransitionEffect transitionEffect() const;
    void setTransitionEffect(TransitionEffect effect);
    /// The host's own switch for slides. Default true; switching it off ends a running slide at once.
    bool transitionAnimationEnabled() const;
    /// Switches slides on or off; off ends a running slide at once with the current page in place.
    void setTransitionAnimationEnabled(bool enabled);

    /// The page at @p index; null for a blank page or an invalid index.
    QWidget *pageWidget(int index) const;
    /// -1 for null or a widget that is not a page.
    int indexOf(QWidget *widget) const;
    /// Borrowed for an invalid index.
    WidgetOwnership pageOwnershipAt(int index) const;

    /// Inserts @p widget (null for a blank page) at @p index in 0..count(). Refused for the host itself,
    /// one of its ancestors and a page already hosted. Never changes which page is shown. A page that
    /// another parent takes, or that is deleted, leaves the host as if taken; the host never reaches it
    /// again, not even when it is destroyed.
    bool insertPage(int index, QWidget *widget, WidgetOwnership ownership);
    bool insertPage(int index, QWidget *widget);
    /// Puts @p widget at @p index; the old page is released by its own ownership.
    bool replacePage(int index, QWidget *widget, WidgetOwnership ownership);
    /// Puts @p widget (Owned) at @p index and returns the old page detached, which the caller then owns;
    /// null for a blank page or on failure.
    QWidget *replacePage(int index, QWidget *widget);
    /// Removes the page and returns it detached (hidden, without parent); null for a blank page or an
    /// invalid index.
    QWidget *takePage(int index);
    /// Removes the page and releases it by its ownership.
    bool releasePage(int index);
    /// Moves the page at \a from to \a to (both valid and different, else false); the shown page stays
    /// shown and currentIndex follows it.
    bool movePage(int from, int to);
    /// Removes every page, detaching each.
    void clearPages();
    /// Removes every page, releasing each by its ownership.
    void releaseAllPages();

    /*!
        Makes the page at @p index current; an index out of range clears the current page.
        currentIndexChanged() is emitted before the page shows. The page slides in when @p animated,
        the host is visible and another page was current: from the left (or from below) for a
        @p direction of 0 or more, from the right (or from above) for a negative one.
    */
    void setCurrentIndex(int index, int direction = 0, bool animated = true);

    /// The surface painted behind the pages. A negative or NaN radius counts as 0.
    void setContentSurface(const QColor &fill, double topLeftRadius, const QColor &border);
    /// The surface's fill; invalid until set. Without a visible fill the host paints the theme's layer
    /// background instead.
    QColor contentFill() const;
    /// The surface's border colour; invalid until set.
    QColor contentBorder() const;
    /// The radius of the surface's top-left corner in pixels, 0 or more; the top-right one is rounded
    /// instead in a right-to-left layout. Default 0.
    double topLeftRadius() const;

    void onThemeUpdated() override;

Q_SIGNALS:
    void busyChanged(bool busy);
    void transitionEffectChanged(velora::navigation::StackContentHost::TransitionEffect effect);
    /// Emitted when a page is made current with its \a index, before it shows, and when removing pages
    /// shifts or clears the current index (-1 for none). Inserting or moving pages shifts the index
    /// without this signal.
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(StackContentHost)

    friend class StackContentHostPrivate;
    std::unique_ptr<StackContentHostPrivate> const d_ptr;
};

} // namespace velora::navigation
