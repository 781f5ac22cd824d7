#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::collections {

namespace detail {
class FlipViewPrivate;
}

class FlipViewOverlay;

/*!
    Shows one widget at a time out of an ordered list of pages and slides from one to the next. The
    user flips with the navigation buttons that appear at the ends while the pointer is over the view,
    with the arrow keys of the orientation, with the mouse wheel (one flip per burst) or a touchpad
    swipe (one flip per gesture); page dots show where the current page lies. There is no wrap-around.

    Pages are handed in under a WidgetOwnership (Owned by default) that decides what happens to them
    when they are released or when the view is destroyed; takePage() always hands the page back,
    hidden and without a parent.
*/
class VELORA_EXPORT FlipView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Index of the current page; -1 exactly when there are no pages. Out-of-range values are clamped.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    /// Horizontal slides left and right, anything else up and down. Default Horizontal.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// The navigation buttons may appear while the pointer is over the view. Default true.
    Q_PROPERTY(bool showNavigationButtons READ showNavigationButtons WRITE setShowNavigationButtons NOTIFY
            showNavigationButtonsChanged)
    /// The page dots may appear. Default true.
    Q_PROPERTY(bool showPageIndicator READ showPageIndicator WRITE setShowPageIndicator NOTIFY
            showPageIndicatorChanged)
    /// Offset of the current page in page lengths while it slides in; 0 = in place, -1..1 (NaN becomes 0).
    /// No notify signal.
    Q_PROPERTY(double slideOffset READ slideOffset WRITE setSlideOffset NOTIFY slideOffsetChanged)

public:
    explicit FlipView(QWidget *parent = nullptr);
    ~FlipView() override;

    /// Number of pages.
    int pageCount() const;
    /// The live page, null for an invalid index or a destroyed page.
    QWidget *pageAt(int index) const;
    /// Borrowed for an invalid index.
    velora::WidgetOwnership pageOwnershipAt(int index) const;
    /// -1 for null or a widget that is not a page.
    int indexOfPage(const QWidget *page) const;
    /// Whether @p index is 0 to pageCount() - 1.
    bool isValidPageIndex(int index) const;

    /*!
        Inserts \a page at \a index (clamped); the view becomes its parent. The first page becomes
        current; inserting before the current page keeps the same page current. False, with nothing
        changed, for null, the view itself, an ancestor of it, or a widget that is already a page.
    */
    bool insertPage(int index, QWidget *page, velora::WidgetOwnership ownership);
    /// Without an ownership, the page is Owned.
    bool insertPage(int index, QWidget *page);
    /// Appends @p page after the last page, as insertPage() does; false when refused.
    bool addPage(QWidget *page, velora::WidgetOwnership ownership);
    /// Without an ownership, the page is Owned.
    bool addPage(QWidget *page);
    /// Removes the page and returns it hidden and without a parent, whatever its ownership.
    QWidget *takePage(int index);
    /// Same as takePage().
    QWidget *removePage(int index);
    /// Removes the page and disposes of it by its ownership. True for a valid index.
    bool releasePage(int index);

    int currentIndex() const;
    void setCurrentIndex(int index);
    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    bool showNavigationButtons() const;
    /// The same as showNavigationButtons(): the setting, not whether the buttons show now.
    bool areNavigationButtonsVisible() const;
    void setShowNavigationButtons(bool show);
    bool showPageIndicator() const;
    /// The same as showPageIndicator(): the setting, not whether the dots show now.
    bool isPageIndicatorVisible() const;
    void setShowPageIndicator(bool show);
    double slideOffset() const;
    void setSlideOffset(double offset);

    /// 400 x 270, whatever the pages.
    QSize sizeHint() const override;
    /// 100 x 60.
    QSize minimumSizeHint() const override;
    /// Re-reads the slide timing and repaints.
    void onThemeUpdated() override;

public Q_SLOTS:
    /// Nothing on the last page.
    void goNext();
    /// Nothing on the first page.
    void goPrevious();

Q_SIGNALS:
    void currentIndexChanged(int index);
    void orientationChanged();
    void showNavigationButtonsChanged();
    void showPageIndicatorChanged();
    void slideOffsetChanged(double offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FlipView)
    friend class detail::FlipViewPrivate;
    friend class FlipViewOverlay;
    std::unique_ptr<detail::FlipViewPrivate> const d_ptr;
};

} // namespace velora::collections
