#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/navigation/BreadcrumbItem.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class BreadcrumbPrivate;
namespace detail {
class BreadcrumbAccessible;
}

/*!
    A one-line trail of locations, root first, separated by chevrons. The last item is the current
    location; every earlier enabled item can be clicked or chosen with the keyboard (arrows, Home, End,
    Space, Enter), which emits itemClicked() and itemActivated() and, with autoTruncateOnItemClick,
    cuts the trail after it.

    When the items do not fit, the overflow mode collapses the earliest items (Beginning) or the items
    after the first (Middle) into one "more" cell whose activation emits overflowActivated() with the
    hidden indexes; the control opens no menu itself. With None the items shrink and their texts are
    elided, each down to its first three characters and an ellipsis at the least; a row too narrow to
    show every item that far collapses its earliest items into the "more" cell as Beginning does. An
    item that always shows (the current one, and the first with Middle) shrinks further only when it
    alone does not fit. The accessible name is the item texts joined with " > " unless the application
    set its own.

    While the trail holds nothing to act on (a single item, the usual "home" state, or only disabled
    items before the current one) the control is no Tab stop, and it becomes one again when the trail
    grows; a focus policy the application sets itself is kept as it is.
*/
class VELORA_EXPORT Breadcrumb : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Number of items.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    /// Standard (default, 20 px high) or Large (40 px). A value that names no member is refused.
    Q_PROPERTY(BreadcrumbSize breadcrumbSize READ breadcrumbSize WRITE setBreadcrumbSize NOTIFY
            breadcrumbSizeChanged)
    /// How items that do not fit are handled; None (shrink and elide, collapse only what cannot keep
    /// its first characters) by default. A value that names no member is refused.
    Q_PROPERTY(OverflowMode overflowMode READ overflowMode WRITE setOverflowMode NOTIFY overflowModeChanged)
    /// Whether activating an item removes every item after it; false by default.
    Q_PROPERTY(bool autoTruncateOnItemClick READ autoTruncateOnItemClick WRITE setAutoTruncateOnItemClick
            NOTIFY autoTruncateOnItemClickChanged)
    /// The text style at the Standard size; Body by default. A role outside the ramp is kept and shows
    /// as Body.
    Q_PROPERTY(Typography::FontRole standardFontRole READ standardFontRole WRITE setStandardFontRole NOTIFY
            standardFontRoleChanged)
    /// The text style at the Large size; Title by default. A role outside the ramp is kept and shows as Body.
    Q_PROPERTY(Typography::FontRole largeFontRole READ largeFontRole WRITE setLargeFontRole NOTIFY
            largeFontRoleChanged)

public:
    enum BreadcrumbSize : int {
        Standard = 0, ///< 20 pixels high, in the standard text style.
        Large = 1, ///< 40 pixels high, in the large text style.
    };
    Q_ENUM(BreadcrumbSize)

    enum OverflowMode : int {
        None = 0, ///< The items shrink and their texts are elided; only where they cannot all keep
                  ///< their first characters do the earliest collapse into the "more" cell.
        Beginning = 1, ///< The earliest items collapse into the "more" cell.
        Middle = 2, ///< The items after the first collapse into the "more" cell.
    };
    Q_ENUM(OverflowMode)

    explicit Breadcrumb(QWidget *parent = nullptr);
    ~Breadcrumb() override;

    /// Copies of the items, root first.
    QList<BreadcrumbItem> items() const;
    int itemCount() const;
    /// A copy; a default item for an index out of range.
    BreadcrumbItem itemAt(int index) const;
    /// Replaces the trail; always emits itemsChanged(), also for an equal list.
    void setItems(const QList<BreadcrumbItem> &items);
    void setItems(const QList<QString> &texts);
    /// Inserts at @p index in 0..itemCount(); other indexes are ignored.
    void insertItem(int index, const BreadcrumbItem &item);
    /// Adds \a item at the end; it becomes the current location.
    void appendItem(const BreadcrumbItem &item);
    void appendItem(const QString &text);
    /// False for an index out of range.
    bool removeItemAt(int index);
    /// Removes every item.
    void clearItems();

    BreadcrumbSize breadcrumbSize() const;
    void setBreadcrumbSize(BreadcrumbSize size);
    OverflowMode overflowMode() const;
    void setOverflowMode(OverflowMode mode);
    bool autoTruncateOnItemClick() const;
    void setAutoTruncateOnItemClick(bool enabled);
    Typography::FontRole standardFontRole() const;
    void setStandardFontRole(Typography::FontRole role);
    Typography::FontRole largeFontRole() const;
    void setLargeFontRole(Typography::FontRole role);

    /// Indexes of the items collapsed into the overflow cell, ascending.
    QList<int> hiddenItemIndexes() const;
    /// How many items are shown as cells, the overflow cell not counted.
    int visibleItemCount() const;
    /// The item's cell; a null rectangle when the item is not shown.
    QRect itemGeometry(int itemIndex) const;
    /// The cell of the separator at @p separatorIndex in row order; a null rectangle when none.
    QRect separatorGeometry(int separatorIndex) const;
    /// The overflow cell; a null rectangle when nothing is collapsed.
    QRect overflowGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

Q_SIGNALS:
    /// Emitted after the items change: set, inserted, removed, cleared or truncated.
    void itemsChanged();
    /// The user clicked or chose the enabled item at \a index (never the last, current one). Followed by
    /// itemActivated(), then the truncation when autoTruncateOnItemClick is on.
    void itemClicked(int index);
    /// Right after itemClicked() with the same \a index and a copy of the item as it was.
    void itemActivated(int index, const velora::navigation::BreadcrumbItem &item);
    /// The "more" cell was activated; \a hiddenIndexes are the collapsed items, ascending. The control
    /// opens nothing itself.
    void overflowActivated(const QList<int> &hiddenIndexes);
    void breadcrumbSizeChanged(velora::navigation::Breadcrumb::BreadcrumbSize size);
    void overflowModeChanged(velora::navigation::Breadcrumb::OverflowMode mode);
    void autoTruncateOnItemClickChanged(bool enabled);
    void standardFontRoleChanged(Typography::FontRole role);
    void largeFontRoleChanged(Typography::FontRole role);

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
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Breadcrumb)

    friend class BreadcrumbPrivate;
    friend class detail::BreadcrumbAccessible;
    std::unique_ptr<BreadcrumbPrivate> const d_ptr;
};

} // namespace velora::navigation
