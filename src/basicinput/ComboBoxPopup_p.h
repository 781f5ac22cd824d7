#pragma once

#include "basicinput/ComboBox_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtWidgets/QStyledItemDelegate>

QT_BEGIN_NAMESPACE
class QAbstractItemView;
class QPainter;
QT_END_NAMESPACE

namespace velora::collections {
class ListView;
}

namespace velora::basicinput {

namespace detail {
/// The list card of a drop-down: a soft six-ring shadow under \a card and the bordered layer surface.
void paintComboBoxPopupSurface(QPainter &painter, const QRect &card, const VeloraElement &theme);
} // namespace detail

/*!
    Paints a drop-down list row: a rounded hover/selection background inset from the row and the
    display text centred on its ink, in the colours of \a themeSource (the owning box). Rows are 40 px
    or the font height plus 16, whichever is more.
*/
class ComboBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ComboBoxItemDelegate(VeloraElement *themeSource, QAbstractItemView *view, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The row height for \a metrics, shared with the popup's size calculation.
    static int rowHeight(const QFontMetrics &metrics);

private:
    VeloraElement *const m_themeSource;
    QPointer<QAbstractItemView> m_view;
};

/*!
    The list card of a ComboBox: a flyout left-aligned with the box, below it or above it when there
    is more room there, inside the window's overlay surface, showing the box's own model.
*/
class ComboBox::ComboBoxPopup : public dialogs_flyouts::Flyout
{
public:
    explicit ComboBoxPopup(ComboBox *box);
    ~ComboBoxPopup() override;

    void showForComboBox();
    void updateLayout();
    void refreshFont();
    void commitIndex(const QModelIndex &index);
    void onThemeUpdated() override;

    collections::ListView *listView() const { return m_listView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QPoint computePosition() const override;
    bool focusNextPrevChild(bool next) override;

private:
    QRect surfaceRect() const;
    int widestItemWidth() const;

    ComboBox *const m_box;
    collections::ListView *m_listView = nullptr;
    velora::detail::FontMirror m_listFont;
    ComboBoxItemDelegate *m_delegate = nullptr;
};

} // namespace velora::basicinput
