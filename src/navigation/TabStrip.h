#pragma once

#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/navigation/TabViewItem.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

namespace velora::navigation {

class TabStripPrivate;

/*!
    The visible row of a TabView: lays out, paints and handles input for the tabs, the close buttons,
    the add button and the overflow buttons. It keeps a copy of the view's tab list, replaced whole on
    every setItems(), and never changes its own selection on user input: it reports what the user asked
    for through its signals and waits for the view to call setSelectedIndex().

    Layout is lazy: setters only mark it dirty, and the next paint or query lays the row out again.
*/
class VELORA_EXPORT TabStrip : public QWidget, public VeloraElement
{
    Q_OBJECT
    /// The selection indicator's rectangle as it moves between tabs; published only, never painted.
    Q_PROPERTY(QRect animatedIndicatorRect READ animatedIndicatorRect WRITE setAnimatedIndicatorRect NOTIFY
            animatedIndicatorRectChanged)

public:
    enum class WidthMode : int {
        Equal = 0,
        SizeToContent = 1,
        Compact = 2,
    };
    Q_ENUM(WidthMode)

    enum class CloseButtonOverlayMode : int {
        Auto = 0,
        OnHover = 1,
        Always = 2,
    };
    Q_ENUM(CloseButtonOverlayMode)

    /// One laid-out visible tab; rectangles are in strip coordinates and null when absent.
    struct TabRecord
    {
        int index = -1;
        QRect tabRect;
        QRect iconRect;
        QRect textRect;
        QRect closeRect;
        bool closeVisible = false;
    };

    /// A part of the strip under a point; the index is a tab index for Tab and CloseButton, else -1.
    struct HitRecord
    {
        enum Kind : int {
            None = 0,
            Tab = 1,
            CloseButton = 2,
            AddButton = 3,
            OverflowBack = 4,
            OverflowForward = 5,
        };
        Kind kind = None;
        int index = -1;

        bool sameHit(const HitRecord &other) const { return kind == other.kind && index == other.index; }
    };

    explicit TabStrip(QWidget *parent = nullptr);
    ~TabStrip() override;

    WidthMode widthMode() const;
    /// A value outside the members counts as Equal.
    void setWidthMode(WidthMode mode);
    CloseButtonOverlayMode closeButtonOverlayMode() const;
    /// A value outside the members counts as Auto.
    void setCloseButtonOverlayMode(CloseButtonOverlayMode mode);
    bool tabsClosable() const;
    void setTabsClosable(bool closable);
    bool addButtonVisible() const;
    void setAddButtonVisible(bool visible);
    bool tabReorderEnabled() const;
    void setTabReorderEnabled(bool enabled);
    bool keyboardAcceleratorsEnabled() const;
    void setKeyboardAcceleratorsEnabled(bool enabled);
    Typography::FontRole tabFontRole() const;
    void setTabFontRole(Typography::FontRole role);
    QString iconFontFamily() const;
    /// Trimmed; blank restores the library's icon font.
    void setIconFontFamily(const QString &family);

    const QList<TabViewItem> &items() const;
    /// Replaces the whole list; ends any drag and drops the animations of tabs that no longer exist.
    void setItems(const QList<TabViewItem> &items);
    int selectedIndex() const;
    /// Moves the selection (an index that cannot be selected means none) and animates the indicator.
    void setSelectedIndex(int index);

    void invalidateLayout();
    void ensureLayout();

    /// The row height: 40 at font scale 1, grown with the tabs' text at larger font scales.
    int rowHeight() const;
    QRect tabGeometry(int index);
    /// Null while the tab's close button is hidden.
    QRect closeButtonGeometry(int index);
    QRect addButtonGeometry();
    QRect overflowBackGeometry();
    QRect overflowForwardGeometry();
    QList<int> visibleTabIndexes();
    std::optional<TabRecord> recordForTab(int index);
    HitRecord hitTest(const QPoint &position);

    /// The index of the first tab of the visible run while the row overflows.
    int overflowScrollValue() const;
    /// Scrolls the visible run to start at @p value (clamped to the tabs). The row stays scrolled there
    /// until the selection or the keyboard focus moves, or the strip's size or font changes.
    void setOverflowScrollValue(int value);
    /// Scrolls the visible run one tab backward for a negative @p direction, forward for a positive one,
    /// as the overflow buttons and the wheel do; it stays there as setOverflowScrollValue() does.
    void scrollOverflow(int direction);
    /// Scrolls so that the focused tab, or else the selected one, is in the visible run. The strip does
    /// it again by itself whenever its size or its font (a theme or font scale change) changes.
    void ensureSelectedTabVisible();

    HitRecord hoveredHit() const;
    HitRecord pressedHit() const;
    HitRecord focusedHit() const;
    bool isDragActive() const;
    int draggedIndex() const;
    int dropTargetIndex() const;
    /// The 2-pixel marker where a dragged tab would land; null when there is none.
    QRect dragInsertionIndicatorRect();

    QRect animatedIndicatorRect() const;
    void setAnimatedIndicatorRect(const QRect &rect);

    /// Fades tab @p index in from transparent.
    void revealTab(int index);
    /// 1 for a tab that is not fading in.
    double tabRevealOpacity(int index) const;
    /// Clamped to 0..1; NaN counts as 0.
    void setTabRevealOpacity(int index, double opacity);
    /// How far a Compact tab has grown towards showing its close button, 0 to 1.
    double compactExpansionProgress(int index) const;
    void animateCompactExpansion(int index, double from, double to);

    /// The theme font of the tab font role.
    QFont tabFont() const;

    /// Entry points for the view, which forwards the events that land on the strip's area.
    bool handleForwardedMouseEvent(QMouseEvent *event);
    bool handleForwardedKeyEvent(QKeyEvent *event);
    bool handleForwardedWheelEvent(QWheelEvent *event);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

Q_SIGNALS:
    void selectedIndexRequested(int index);
    void tabCloseRequested(int index);
    void addTabRequested();
    void tabMoveRequested(int from, int to);
    void animatedIndicatorRectChanged(QRect rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TabStrip)

    friend class TabStripPrivate;
    std::unique_ptr<TabStripPrivate> const d_ptr;
};

} // namespace velora::navigation
