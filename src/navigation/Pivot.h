#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/navigation/PivotItem.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class PivotPrivate;

/*!
    A row of page headers of which at most one is selected, marked by a short accent bar under its
    text. The control holds no pages: the application shows the page of the index that
    currentChanged() announces.

    The selection and the keyboard focus are always -1 or an enabled header; every change of the
    items repairs them. A click selects on release; Control+Tab and Control+Shift+Tab select the next
    or previous enabled header; the arrows, Home and End move only the keyboard focus, and Space or
    Enter then selects. Nothing wraps around.

    When the headers do not fit, the row shows a window of consecutive headers and either two scroll
    buttons or one "more" button whose activation emits overflowActivated() with the hidden indexes;
    the control opens no menu itself. Invalid indexes are never errors: operations that answer bool
    return false and change nothing. Slots of itemActivated() may delete the control.
*/
class VELORA_EXPORT Pivot : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The number of headers. Read-only.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    /// -1 or an enabled header; only an enabled header can be set (clearSelection() clears). Default -1.
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    /// What the row shows when the headers do not fit; ScrollButtons by default. A value that names no
    /// member is refused.
    Q_PROPERTY(OverflowBehavior overflowBehavior READ overflowBehavior WRITE setOverflowBehavior NOTIFY
            overflowBehaviorChanged)
    /// The type ramp role of the header texts. Default Body. A role outside the ramp is kept and shows
    /// as Body.
    Q_PROPERTY(
        Typography::FontRole itemFontRole READ itemFontRole WRITE setItemFontRole NOTIFY itemFontRoleChanged)
    /// The font of the header icons; blank means the library's icon font (the default).
    Q_PROPERTY(
        QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY iconFontFamilyChanged)

public:
    enum OverflowBehavior : int {
        ScrollButtons = 0, ///< A back and a forward button scroll the window one header at a time.
        MoreButton = 1, ///< One "more" button after the shown headers emits overflowActivated().
    };
    Q_ENUM(OverflowBehavior)

    explicit Pivot(QWidget *parent = nullptr);
    ~Pivot() override;

    /// Copies of all headers, in order.
    QList<PivotItem> items() const;
    int itemCount() const;
    /// A copy; a default item for an invalid index.
    PivotItem itemAt(int index) const;

    int selectedIndex() const;
    void setSelectedIndex(int index);
    /// Selects nothing (-1). A header inserted or enabled later while nothing is selected becomes
    /// selected.
    void clearSelection();

    /// Appends and returns the new index.
    int addItem(const PivotItem &item);
    int addItem(const QString &header);
    /// Inserts at @p index in 0..itemCount(); false for any other index.
    bool insertItem(int index, const PivotItem &item);
    bool insertItem(int index, const QString &header);
    /// Removes the header at \a index; false for an invalid index. When it was selected, the header now at
    /// that place (else the new last one) is selected if enabled, else the first enabled header.
    bool removeItem(int index);
    /// Removes every header; the selection becomes -1.
    void clearItems();

    /// The per-item setters answer false for an invalid index and for a value equal to the current one.
    bool setItemHeader(int index, const QString &header);
    /// Sets the icon-font glyph before the text; empty draws no icon.
    bool setItemIconGlyph(int index, const QString &glyph);
    /// Enables or disables a header. Disabling the selected one selects its right neighbour (else the left
    /// one, else the first enabled header); enabling one in a pivot without selection selects it.
    bool setItemEnabled(int index, bool enabled);
    /// Sets the application's payload of the header.
    bool setItemData(int index, const QVariant &data);
    /// Sets the name assistive technology announces; empty announces the header text.
    bool setItemAccessibleName(int index, const QString &name);

    OverflowBehavior overflowBehavior() const;
    void setOverflowBehavior(OverflowBehavior behavior);
    Typography::FontRole itemFontRole() const;
    void setItemFontRole(Typography::FontRole role);
    QString iconFontFamily() const;
    void setIconFontFamily(const QString &family);

    /// The items of the shown headers and of all others, ascending.
    QList<int> visibleItemIndexes() const;
    /// The items whose headers are outside the shown window, ascending.
    QList<int> hiddenItemIndexes() const;
    /// The header row, 44 px high at the top of the contents.
    QRect headerRowGeometry() const;
    /// The overflow buttons; null rectangles while the row fits or the other behaviour is active.
    QRect overflowBackGeometry() const;
    /// The forward scroll button; null while the row fits or MoreButton is active.
    QRect overflowForwardGeometry() const;
    /// The "more" button; null while the row fits or ScrollButtons is active.
    QRect overflowGeometry() const;
    /// The header cell of the item; a null rectangle when the item is not shown.
    QRect itemHeaderGeometry(int index) const;
    /// Where the selection bar of the item is drawn when it is selected; null when not shown.
    QRect selectedIndicatorGeometry(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

Q_SIGNALS:
    /// Emitted with the new \a count after headers are added, removed or cleared.
    void itemCountChanged(int count);
    /// The last signal of every change of the items.
    void itemsChanged();
    /// A header was clicked or chosen with the keyboard, also when it was selected already.
    void itemActivated(int index, const velora::navigation::PivotItem &item);
    /// Always followed by currentChanged() with the same index.
    void selectedIndexChanged(int index);
    /// The selection moved to \a index (-1 for none); the application shows that page now. Emitted right
    /// after selectedIndexChanged().
    void currentChanged(int index);
    void overflowBehaviorChanged(velora::navigation::Pivot::OverflowBehavior behavior);
    void itemFontRoleChanged(Typography::FontRole role);
    void iconFontFamilyChanged(const QString &family);
    /// The "more" button was activated; \a hiddenIndexes are the headers not shown, ascending. The
    /// application offers them as it likes; the pivot opens nothing itself.
    void overflowActivated(const QList<int> &hiddenIndexes);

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
    Q_DISABLE_COPY_MOVE(Pivot)

    friend class PivotPrivate;
    std::unique_ptr<PivotPrivate> const d_ptr;
};

} // namespace velora::navigation
