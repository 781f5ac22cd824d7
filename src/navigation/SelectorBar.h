#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/navigation/SelectorBarItem.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class SelectorBarPrivate;

/*!
    A single row of selectable segments (a label with an optional icon glyph) with an accent underline
    that slides to the selected segment. At most one segment is selected and the selection may be empty;
    inserting, enabling or showing a selectable segment in a bar without a selection selects it.

    Segments that do not fit either scroll one segment at a time behind back and forward buttons
    (ScrollButtons, the default) or end at a More button that emits overflowActivated() with the hidden
    indexes (MoreButton); the bar opens nothing itself. An overflowing strip always shows the selected
    segment. The buttons are painted parts of the bar, not child widgets.

    The keyboard moves a focus segment with the arrows, Home and End and activates it with Space or
    Enter; a click activates on release over the segment it pressed. The accessible description follows
    the selected segment unless the application set its own.
*/
class VELORA_EXPORT SelectorBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Number of items, visible or not.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    /// The selected segment, -1 for none. Only an enabled, visible segment can be selected.
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    /// What the strip does when the segments do not fit; ScrollButtons by default. A value that names no
    /// member is stored as it is and laid out as ScrollButtons.
    Q_PROPERTY(OverflowBehavior overflowBehavior READ overflowBehavior WRITE setOverflowBehavior NOTIFY
            overflowBehaviorChanged)
    /// The text style of the labels; Body by default. A role outside the ramp is kept and shows as Body.
    Q_PROPERTY(
        Typography::FontRole itemFontRole READ itemFontRole WRITE setItemFontRole NOTIFY itemFontRoleChanged)
    /// The font family of the icon glyphs; the library's icon font by default and when set blank.
    Q_PROPERTY(
        QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY iconFontFamilyChanged)

public:
    enum class OverflowBehavior : int {
        ScrollButtons = 0, ///< Back and forward buttons scroll the strip one segment at a time.
        MoreButton = 1, ///< One More button after the shown segments emits overflowActivated().
    };
    Q_ENUM(OverflowBehavior)

    explicit SelectorBar(QWidget *parent = nullptr);
    ~SelectorBar() override;

    /// Appends @p item and returns its index.
    int addItem(const SelectorBarItem &item);
    int addItem(const QString &text);
    /// Inserts at @p index in 0..itemCount(); false for any other index.
    bool insertItem(int index, const SelectorBarItem &item);
    bool insertItem(int index, const QString &text);
    /// False for an index out of range.
    bool removeItem(int index);
    /// Removes every segment; the selection becomes -1.
    void clearItems();

    /// Copies of the items, with the selected flag of each set.
    QList<SelectorBarItem> items() const;
    /// A copy; a default item for an index out of range.
    SelectorBarItem itemAt(int index) const;
    /// A copy of the selected item; a default item when nothing is selected.
    SelectorBarItem selectedItem() const;

    // The per-item setters answer false for an index out of range or an unchanged value.
    /// Sets the label of the segment at \a index; false for an index out of range or an unchanged value.
    bool setItemText(int index, const QString &text);
    /// Sets the glyph before the label; empty shows no icon. False for a bad index or an unchanged value.
    bool setItemIconGlyph(int index, const QString &glyph);
    /// Sets the name announced instead of the label; empty announces the label. False for a bad index
    /// or an unchanged value.
    bool setItemAccessibleName(int index, const QString &name);
    /// Sets the application data of the segment; false for a bad index or an unchanged value.
    bool setItemData(int index, const QVariant &data);
    /// Disabling or hiding the selected segment moves the selection to the nearest selectable one,
    /// looking first after it.
    bool setItemEnabled(int index, bool enabled);
    /// Shows or hides a segment; hiding the selected one moves the selection as disabling does, and
    /// showing a selectable one in a bar without selection selects it. False for a bad index or an
    /// unchanged value.
    bool setItemVisible(int index, bool visible);
    /// Selecting answers whether the selection moved; deselecting clears the selection when @p index
    /// is the selected segment.
    bool setItemSelected(int index, bool selected);

    int itemCount() const;
    int selectedIndex() const;
    /// Ignores every index that is not selectable, -1 included: use clearSelection().
    void setSelectedIndex(int index);
    /// Selects nothing (-1). A selectable segment inserted, enabled or shown later while nothing is
    /// selected becomes selected.
    void clearSelection();

    OverflowBehavior overflowBehavior() const;
    /// Any value is stored; the layout treats every value but MoreButton as ScrollButtons.
    void setOverflowBehavior(OverflowBehavior behavior);
    Typography::FontRole itemFontRole() const;
    void setItemFontRole(Typography::FontRole role);
    QString iconFontFamily() const;
    void setIconFontFamily(const QString &family);

    /// The item indexes shown in the row, in order.
    QList<int> visibleItemIndexes() const;
    /// Every other item index, ascending, invisible items included.
    QList<int> hiddenItemIndexes() const;
    /// The segment of @p index; a null rectangle when it is not laid out.
    QRect itemGeometry(int index) const;
    /// Where the indicator sits when @p index is selected; a null rectangle when it is not laid out.
    QRect selectedIndicatorGeometry(int index) const;
    /// The 44-pixel row at the top of the contents rectangle.
    QRect selectorRowGeometry() const;
    /// The scroll buttons and the More button; null rectangles when absent.
    QRect overflowBackGeometry() const;
    /// The forward scroll button; a null rectangle when absent.
    QRect overflowForwardGeometry() const;
    /// The More button; a null rectangle when absent.
    QRect overflowGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void itemCountChanged(int count);
    /// The last signal of every change of the segments: added, removed, cleared, or a field changed.
    void itemsChanged();
    /// The user (click, Space, Enter or assistive technology) chose the segment at \a index, a copy of
    /// which is \a item; only for a selectable segment that is not selected yet. The selection follows.
    void itemActivated(int index, const velora::navigation::SelectorBarItem &item);
    void selectedIndexChanged(int index);
    /// Emitted right after selectedIndexChanged() with the same \a index (-1 for none).
    void currentChanged(int index);
    /// Emitted right after currentChanged() with the selected \a index and a copy of its segment (a
    /// default item for -1).
    void selectionChanged(int index, const velora::navigation::SelectorBarItem &item);
    void overflowBehaviorChanged(velora::navigation::SelectorBar::OverflowBehavior behavior);
    void itemFontRoleChanged(Typography::FontRole role);
    void iconFontFamilyChanged(const QString &family);
    /// The More button was activated; \a hiddenIndexes are the segments not shown, invisible ones
    /// included, ascending. The bar opens nothing itself.
    void overflowActivated(const QList<int> &hiddenIndexes);

protected:
    void onThemeUpdated() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(SelectorBar)

    friend class SelectorBarPrivate;
    std::unique_ptr<SelectorBarPrivate> const d_ptr;
};

} // namespace velora::navigation
