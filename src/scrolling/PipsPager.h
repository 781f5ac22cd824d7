#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::scrolling {

class PipsPagerPrivate;

/*!
    The page indicator of flip views, carousels and paged content: one small dot per page, the selected
    page's dot larger and brighter, optional previous and next caret buttons at both ends, and a sliding
    window that shows at most maxVisiblePips dots of a longer page list. Clicking a dot or a button, or the
    arrow, Home and End keys, select a page; the selection dot glides to its new slot and the window
    scrolls so that the selected page stays in its middle slot, except near both ends. The wheel does
    nothing. Assistive technology sees a page-tab list whose tabs are the dots; the description reads
    "3 / 10" unless the application sets its own.

    The pager paints everything itself and has no child widgets. Its size is fixed by its content.
*/
class VELORA_EXPORT PipsPager : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Number of pages, at least 0. Default 5.
    Q_PROPERTY(int numberOfPages READ numberOfPages WRITE setNumberOfPages NOTIFY numberOfPagesChanged)
    /// The selected page, 0..numberOfPages - 1 (0 without pages). Default 0.
    Q_PROPERTY(int selectedPageIndex READ selectedPageIndex WRITE setSelectedPageIndex NOTIFY
            selectedPageIndexChanged)
    /// Most dots shown at once, 0 to 1,024. Default 5.
    Q_PROPERTY(int maxVisiblePips READ maxVisiblePips WRITE setMaxVisiblePips NOTIFY maxVisiblePipsChanged)
    /// Direction of the row of dots. Default horizontal.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// Default Collapsed.
    Q_PROPERTY(PipsPagerButtonVisibility previousButtonVisibility READ previousButtonVisibility WRITE
            setPreviousButtonVisibility NOTIFY previousButtonVisibilityChanged)
    /// Default Collapsed.
    Q_PROPERTY(PipsPagerButtonVisibility nextButtonVisibility READ nextButtonVisibility WRITE
            setNextButtonVisibility NOTIFY nextButtonVisibilityChanged)
    /// Side of the square cell of one dot, 1 to 16,384 pixels. Default 12.
    Q_PROPERTY(int pipCellSize READ pipCellSize WRITE setPipCellSize NOTIFY pipCellSizeChanged)
    /// 1 to 16,384 pixels. Default 4.
    Q_PROPERTY(int inactivePipDiameter READ inactivePipDiameter WRITE setInactivePipDiameter NOTIFY
            inactivePipDiameterChanged)
    /// 1 to 16,384 pixels. Default 6.
    Q_PROPERTY(int selectedPipDiameter READ selectedPipDiameter WRITE setSelectedPipDiameter NOTIFY
            selectedPipDiameterChanged)
    /// Side of the square of a caret button, 1 to 16,384 pixels. Default 24.
    Q_PROPERTY(int navigationButtonSize READ navigationButtonSize WRITE setNavigationButtonSize NOTIFY
            navigationButtonSizeChanged)
    /// Pixel size of the caret glyph, 1 to 16,384. Default 8.
    Q_PROPERTY(int navigationIconSize READ navigationIconSize WRITE setNavigationIconSize NOTIFY
            navigationIconSizeChanged)
    /// Whether the selection dot and the window glide. Default true; the motion policy still applies.
    Q_PROPERTY(bool selectionAnimationEnabled READ isSelectionAnimationEnabled WRITE
            setSelectionAnimationEnabled NOTIFY selectionAnimationEnabledChanged)
    /// Length of a glide in ms, at least 0. Default the theme's normal duration.
    Q_PROPERTY(int selectionAnimationDuration READ selectionAnimationDuration WRITE
            setSelectionAnimationDuration NOTIFY selectionAnimationDurationChanged)
    /// Animated slot of the selection dot inside the window, 0..visiblePipCount() - 1.
    Q_PROPERTY(double selectedVisualOffset READ selectedVisualOffset WRITE setSelectedVisualOffset NOTIFY
            selectedVisualOffsetChanged)
    /// Animated first page of the window, 0..numberOfPages - visiblePipCount().
    Q_PROPERTY(double visibleWindowOffset READ visibleWindowOffset WRITE setVisibleWindowOffset NOTIFY
            visibleWindowOffsetChanged)

public:
    enum PipsPagerButtonVisibility : int {
        Collapsed = 0, ///< no button and no space for it
        Visible = 1,
        VisibleOnPointerOver = 2, ///< space reserved; painted while hovered or focused
    };
    Q_ENUM(PipsPagerButtonVisibility)

    explicit PipsPager(QWidget *parent = nullptr);
    ~PipsPager() override;

    int numberOfPages() const;
    void setNumberOfPages(int pages);
    int selectedPageIndex() const;
    void setSelectedPageIndex(int index);
    int maxVisiblePips() const;
    void setMaxVisiblePips(int count);
    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    PipsPagerButtonVisibility previousButtonVisibility() const;
    void setPreviousButtonVisibility(PipsPagerButtonVisibility visibility);
    PipsPagerButtonVisibility nextButtonVisibility() const;
    void setNextButtonVisibility(PipsPagerButtonVisibility visibility);
    int pipCellSize() const;
    void setPipCellSize(int size);
    int inactivePipDiameter() const;
    void setInactivePipDiameter(int diameter);
    int selectedPipDiameter() const;
    void setSelectedPipDiameter(int diameter);
    int navigationButtonSize() const;
    void setNavigationButtonSize(int size);
    int navigationIconSize() const;
    void setNavigationIconSize(int size);
    bool isSelectionAnimationEnabled() const;
    /// Turning it off ends running glides at their targets.
    void setSelectionAnimationEnabled(bool enabled);
    int selectionAnimationDuration() const;
    void setSelectionAnimationDuration(int durationMs);
    double selectedVisualOffset() const;
    void setSelectedVisualOffset(double offset);
    double visibleWindowOffset() const;
    void setVisibleWindowOffset(double offset);

    /// Dots shown: min(maxVisiblePips, numberOfPages), 0 without pages.
    int visiblePipCount() const;
    /// The page in the window's first slot when the selection rests.
    int firstVisiblePage() const;
    /// Whether a page lies before the selected one.
    bool hasPreviousPage() const;
    /// Whether a page lies after the selected one.
    bool hasNextPage() const;
    /// Select the neighbouring page; false when there is none.
    bool goToPreviousPage();
    /// Selects the page after the selected one; false when there is none.
    bool goToNextPage();
    /// The cell of a page inside the window, a null rectangle for a page outside it.
    QRect pipHitRect(int pageIndex) const;
    /// Null while the button is Collapsed.
    QRect previousButtonRect() const;
    /// Null while the button is Collapsed; otherwise its square at the far end of the row.
    QRect nextButtonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void numberOfPagesChanged(int pages);
    void selectedPageIndexChanged(int index);
    /// Emitted right after selectedPageIndexChanged(), with the page selected before and the one now
    /// selected; also when fewer pages move the selection.
    void selectedIndexChanged(int oldIndex, int newIndex);
    void maxVisiblePipsChanged(int count);
    void orientationChanged(Qt::Orientation orientation);
    void previousButtonVisibilityChanged(velora::scrolling::PipsPager::PipsPagerButtonVisibility visibility);
    void nextButtonVisibilityChanged(velora::scrolling::PipsPager::PipsPagerButtonVisibility visibility);
    void pipCellSizeChanged(int size);
    void inactivePipDiameterChanged(int diameter);
    void selectedPipDiameterChanged(int diameter);
    void navigationButtonSizeChanged(int size);
    void navigationIconSizeChanged(int size);
    void selectionAnimationEnabledChanged(bool enabled);
    void selectionAnimationDurationChanged(int durationMs);
    void selectedVisualOffsetChanged(double offset);
    void visibleWindowOffsetChanged(double offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class PipsPagerPrivate;
    std::unique_ptr<PipsPagerPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(PipsPager)
};

} // namespace velora::scrolling
