/*
 * Shows the choices of a combo box as a floating card and turns a click or Enter into a new
 * current row. showForComboBox() binds the list to the box's model, updateLayout() sizes the card
 * and computePosition() places it beside the box. The popup widget is larger than the visible card
 * by a shadow margin on each side, so geometry is converted between the two throughout.
 * commitIndex() closes the popup before it changes the box and emits signals; since foreign slots
 * can delete the box there, later steps go through guarded pointers.
 */
#include "basicinput/ComboBoxPopup_p.h"

#include "collections/ListView.h"
#include "core/Painting.h"
#include "core/StateColors_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "scrolling/ScrollBar.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace velora::basicinput {

namespace {

// Must stay larger than the reach of the shadow rings, which extend at most 6 px below the card.
constexpr int kShadowMargin = 16;
// Measured from the widget's edge, not the card's: the list starts 18 - 16 = 2 px inside the card.
constexpr int kListInset = 18;
constexpr int kMaxVisibleRows = 6;

// The visible card in the popup's own coordinates: a popup 232 px wide holds a card 200 px wide
// starting at x = 16.
QRect cardRectOf(const QWidget *popup)
{
    return QRect(kShadowMargin, kShadowMargin, popup->width() - 2 * kShadowMargin,
        popup->height() - 2 * kShadowMargin);
}

} // namespace

// The theme source is a plain pointer and must outlive all painting; null is allowed and gives
// default colours. The view is tracked and may go first.
ComboBoxItemDelegate::ComboBoxItemDelegate(
    VeloraElement *themeSource, QAbstractItemView *view, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_themeSource(themeSource)
    , m_view(view)
{ }

// Font heights up to 24 px give 40; a height of 30 gives 46. The popup's height calculation relies
// on rows having exactly this height.
int ComboBoxItemDelegate::rowHeight(const QFontMetrics &metrics)
{
    return std::max(40, metrics.height() + 16);
}

// Width 0 leaves the row width to the view; the popup takes the text widths into account through
// widestItemWidth().
QSize ComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(0, rowHeight(option.fontMetrics));
}

void ComboBoxItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHint(QPainter::Antialiasing);
    const VeloraElement::Colors colors
        = m_themeSource ? m_themeSource->themeColors() : VeloraElement::Colors();
    int radius = m_themeSource ? m_themeSource->themeRadius().control : 0;
    if (radius <= 0)
        radius = 4;

    // Keeps the background clear of the overlay scroll bar, but only while there is something to
    // scroll: a 6 px bar raises the inset from 5 to 11.
    int rightInset = 5;
    if (auto *list = qobject_cast<collections::ListView *>(m_view.data())) {
        const QScrollBar *native = list->verticalScrollBar();
        if (scrolling::ScrollBar *overlay = list->verticalVeloraScrollBar();
            overlay && native && native->maximum() > native->minimum())
            rightInset += overlay->thickness();
    }
    const QRect background = option.rect.adjusted(5, 3, -rightInset, -3);
    // In a right-to-left row the rectangle is flipped within the row, so the scroll bar's inset
    // ends up on the left.
    const QRect mirrored = QStyle::visualRect(option.direction, option.rect, background);

    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    // Disabled rows get no background. The pressed colour needs the pointer over the row as well;
    // a selected row without the pointer looks like a hovered one.
    QColor fill = Qt::transparent;
    if (enabled) {
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        if (hovered && option.state.testFlag(QStyle::State_Sunken))
            fill = colors.subtleTertiary;
        else if (hovered || option.state.testFlag(QStyle::State_Selected))
            fill = colors.subtleSecondary;
    }
    if (fill.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(mirrored), radius, radius);
        if (m_themeSource) {
            velora::detail::paintStateOutline(
                *painter, QRectF(mirrored), radius, *m_themeSource, fill, colors.bgLayer);
        }
    }

    // Starts from the unmirrored background, as mirroring an already mirrored rectangle would undo
    // the flip. In a 200 px row without a scroll bar the text spans x = 21 to 187, or 13 to 179
    // from right to left.
    const QRect textArea
        = QStyle::visualRect(option.direction, option.rect, background.adjusted(16, 0, -8, 0));
    const QFontMetrics metrics(option.font);
    const QString text = metrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, std::max(0, textArea.width()));
    // Centred by the font's line box, as the closed box's text: one baseline for every row.
    painter->setFont(option.font);
    painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);
    painter->drawText(QRectF(textArea),
        int(QStyle::visualAlignment(option.direction, Qt::AlignLeft)) | Qt::AlignVCenter, text);
    painter->restore();
}

ComboBox::ComboBoxPopup::ComboBoxPopup(ComboBox *box)
    : Flyout(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("ComboBoxPopup"));
    setAnimationEnabled(false);
    setPlacement(Auto);
    setAnchorOffset(box ? box->popupOffset() : 8);
    setModal(false);
    setDim(false);
    setClosePolicy(CloseOnPressOutside | CloseOnEscape);

    m_listView = new collections::ListView(this);
    m_listView->setObjectName(QStringLiteral("ComboBoxPopupListView"));
    m_listView->setBorderVisible(false);
    m_listView->setBackgroundVisible(false);
    m_listView->setProperty("veloraPreserveParentSurface", true);
    m_listView->viewport()->setProperty("veloraPreserveParentSurface", true);
    m_listView->setSelectionMode(collections::SelectionMode::Single);
    m_listView->setSpacing(0);
    // Every row has the same height, which keeps opening over very long models cheap.
    m_listView->setUniformItemSizes(true);
    m_delegate = new ComboBoxItemDelegate(box, m_listView, this);
    m_listView->setItemDelegate(m_delegate);
    if (box)
        m_listFont.apply(m_listView, box->font());
    // Lets eventFilter() see the list's Enter key and font changes before the list handles them.
    m_listView->installEventFilter(this);
    m_listView->setAttribute(Qt::WA_MouseTracking);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list is what takes the focus, as in Qt's own combo box: the card around it is no stop of its
    // own, which a screen reader would announce as an unnamed pane before the list.
    setFocusProxy(m_listView);

    // A click commits once the view's own release handling is over: a slot of activated() may delete
    // the box, and with it this popup and the view, which still works on itself after clicked().
    connect(m_listView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The model may change before the queued call runs. A persistent index follows its row or
        // turns invalid, and commitIndex() ignores an invalid one. If the popup is destroyed
        // first, the call is dropped.
        const QPersistentModelIndex clicked(index);
        QMetaObject::invokeMethod(
            this, [this, clicked] { commitIndex(clicked); }, Qt::QueuedConnection);
    });
    if (box)
        connect(this, &Popup::closed, box, &ComboBox::onPopupHidden);
    onThemeUpdated();
}

ComboBox::ComboBoxPopup::~ComboBoxPopup() = default;

QRect ComboBox::ComboBoxPopup::surfaceRect() const
{
    return overlay::overlaySurfaceRect(compat::widgetPresentationWindow(m_box));
}

// With equal fonts the box's cached width is used. Otherwise each item is measured again on every
// call, which costs time in proportion to the model.
int ComboBox::ComboBoxPopup::widestItemWidth() const
{
    if (!m_box)
        return 0;
    const QFont listFont = m_listView->font();
    if (listFont == m_box->font())
        return m_box->d_ptr->widestText.widest(m_box, listFont);
    const QFontMetrics metrics(listFont);
    int widest = 0;
    for (int i = 0, n = m_box->count(); i < n; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_box->itemText(i)));
    return widest;
}

void ComboBox::ComboBoxPopup::showForComboBox()
{
    if (!m_box)
        return;
    // The model goes first because the root index belongs to it. All three are set again on each
    // showing, since root and column can change without a notification.
    m_listView->setModel(m_box->model());
    m_listView->setRootIndex(m_box->rootModelIndex());
    m_listView->setModelColumn(m_box->modelColumn());
    m_listFont.apply(m_listView, m_box->font());
    const QModelIndex current
        = m_box->model()->index(m_box->currentIndex(), m_box->modelColumn(), m_box->rootModelIndex());
    if (QItemSelectionModel *selection = m_listView->selectionModel())
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    updateLayout();

    // Showing and focusing deliver events whose handlers may delete the popup or close it, so both
    // are checked before members are used again.
    const QPointer<ComboBoxPopup> self(this);
    if (isOpen() || isVisible()) {
        show();
        raise();
    } else {
        showAt(m_box);
    }
    if (!self || !isOpen())
        return;
    m_listView->setFocus(Qt::PopupFocusReason);
    if (!self)
        return;
    // An item view may choose a current row by itself when it gains the focus, so the selection is
    // cleared only after setFocus(). Scrolling likewise comes last, once the list has its final
    // size.
    if (m_box->currentIndex() < 0)
        m_listView->clearSelection();
    else
        m_listView->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void ComboBox::ComboBoxPopup::updateLayout()
{
    if (!m_box)
        return;
    const int count = m_box->count();
    const int rowHeight = ComboBoxItemDelegate::rowHeight(QFontMetrics(m_listView->font()));
    // Six rows at most: ten rows of 40 px give 240, and the rest scroll. An empty model gives 0,
    // leaving a card 4 px high.
    int listHeight = rowHeight * std::min(count, kMaxVisibleRows);
    const int offset = m_box->popupOffset();

    if (QWidget *window = compat::widgetPresentationWindow(m_box)) {
        const QRect surface = overlay::overlaySurfaceRect(window);
        const QRect anchor = overlay::presentedRectInTopLevel(m_box);
        // Takes the roomier side of the box. The 8 px are the 4 px by which the card exceeds the
        // list plus the 4 px distance computePosition() keeps from the edge. With 200 px below and
        // offset 8 the list gets 184, so the card needs 188 + 8 + 4 = 200 and just fits.
        const int room = std::max(
            1, std::max(anchor.top() - surface.top(), surface.bottom() - anchor.bottom()) - offset - 8);
        listHeight = std::min(listHeight, room);
    }

    int extra = 54;
    // Counts whole visible rows: 184 / 40 gives 4, so a model of six rows needs space for a scroll
    // bar.
    if (listHeight / rowHeight < count) {
        const scrolling::ScrollBar *bar = m_listView->verticalVeloraScrollBar();
        extra = bar ? 54 + std::max(4, bar->thickness()) : 58;
    }
    // With extra at 54 the list is 50 px wider than the widest text, and the delegate's insets use
    // 34 of them. Larger insets in paint() need a larger extra here, or texts are elided.
    const int width = std::max(std::max(m_box->width(), 120), widestItemWidth() + extra) + 2 * kShadowMargin;
    setFixedSize(width, listHeight + 2 * kListInset);

    setAnchorOffset(offset);
    setAnchor(m_box);
    m_listView->setGeometry(
        kListInset, kListInset, this->width() - 2 * kListInset, height() - 2 * kListInset);
    m_listView->clearMask();
    // Lays the rows out for the new geometry at once, so that the scroll bars refreshed next and a
    // following scrollTo() work with current sizes.
    m_listView->doItemsLayout();
    m_listView->refreshVeloraScrollChrome();

    if (isOpen() || isVisible())
        move(computePosition());
}

// Works out the card's position first and subtracts the shadow margin at the end, because the
// result is the top left corner of the larger widget.
QPoint ComboBox::ComboBoxPopup::computePosition() const
{
    QWidget *window = m_box ? compat::widgetPresentationWindow(m_box) : nullptr;
    if (!window)
        return Flyout::computePosition();

    const QRect anchor = overlay::presentedRectInTopLevel(m_box);
    const QRect surface = overlay::overlaySurfaceRect(window);
    const int offset = anchorOffset();
    const int cardHeight = std::max(0, height() - 2 * kShadowMargin);
    const int need = cardHeight + offset + 4;
    const int below = surface.bottom() - anchor.bottom();
    const int above = anchor.top() - surface.top();

    // QRect::bottom() is the last row inside the box, hence the 1. A box from y = 100 with height
    // 32 has bottom 131; with offset 8 the card starts at 140, leaving 8 px free.
    int y = anchor.bottom() + offset + 1;
    // Flips above only if the card does not fit below and there is more room above; otherwise it
    // stays below and the clamp shifts it.
    if (below < need && above > below)
        y = anchor.top() - offset - cardHeight;
    int x = anchor.left();

    if (clampToWindow() && !surface.isEmpty()) {
        const int cardWidth = std::max(0, width() - 2 * kShadowMargin);
        const int maxX = surface.right() - cardWidth - 3;
        const int maxY = surface.bottom() - cardHeight - 3;
        const int minX = surface.left() + 4;
        const int minY = surface.top() + 4;
        // std::clamp() requires its lower bound not to exceed the upper one. A card too large for
        // the surface is pinned to the left or top edge instead.
        x = minX > maxX ? minX : std::clamp(x, minX, maxX);
        y = minY > maxY ? minY : std::clamp(y, minY, maxY);
    }
    return QPoint(x - kShadowMargin, y - kShadowMargin);
}

// Row height and card width depend on the font, so an open popup is laid out again; a closed one
// catches up in showForComboBox().
void ComboBox::ComboBoxPopup::refreshFont()
{
    if (m_box)
        m_listFont.apply(m_listView, m_box->font());
    if (isOpen())
        updateLayout();
    m_listView->viewport()->update();
}

void ComboBox::ComboBoxPopup::onThemeUpdated()
{
    applyPopupTheme();
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, themeColorsRef().bgLayer);
    setPalette(palette);
    if (m_box)
        refreshFont();
    m_listView->viewport()->update();
}

// Ignores the request unless the popup is open and the box enabled. After hidePopup() only locals
// are touched, because this popup may be gone by then.
void ComboBox::ComboBoxPopup::commitIndex(const QModelIndex &index)
{
    ComboBox *box = m_box;
    if (!isOpen() || !box || !box->d_ptr->popupOpen || !box->isEnabled() || !index.isValid())
        return;
    // The row must still belong to the model, root and column the box uses now, and be selectable.
    // It is tested again after closing, since slots run by hidePopup() may have changed any of
    // these.
    const auto matches = [box](const QModelIndex &candidate) {
        const Qt::ItemFlags flags = candidate.flags();
        return candidate.model() == box->model() && candidate.parent() == box->rootModelIndex()
            && candidate.column() == box->modelColumn() && flags.testFlag(Qt::ItemIsEnabled)
            && flags.testFlag(Qt::ItemIsSelectable);
    };
    if (!matches(index))
        return;

    const QPointer<ComboBox> guard(box);
    const QPersistentModelIndex kept(index);
    box->hidePopup();
    if (!guard || !guard->isEnabled() || !kept.isValid() || !matches(QModelIndex(kept)))
        return;
    // Row and text are read before setCurrentIndex(), whose slots may alter the model, so both
    // signals report what was chosen. They are also emitted when the chosen row was already
    // current.
    const int row = kept.row();
    const QString text = guard->itemText(row);
    guard->setCurrentIndex(row);
    if (!guard)
        return;
    Q_EMIT guard->activated(row);
    if (!guard)
        return;
    compatibility::emitComboBoxTextActivated(guard, text);
}

bool ComboBox::ComboBoxPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listView && event) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isOpen()) {
                event->accept();
                // May delete this popup, so the filter returns right after it without touching a
                // member. The key is consumed even when there is no valid row to commit.
                commitIndex(m_listView->currentIndex());
                return true;
            }
        } else if (event->type() == QEvent::FontChange && m_box) {
            m_listFont.apply(m_listView, m_box->font());
        }
    }
    // A press on the box also counts as outside the popup and closes it; the flag lets the box
    // tell it from a fresh press. The test uses the card, not the widget: with an offset of 8 the
    // 16 px shadow margin overlaps the box by 8 px.
    if (event && m_box && event->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QPoint onBox = overlay::localPointFromPresentedGlobal(m_box, global);
        if (m_box->rect().contains(onBox) && !cardRectOf(this).contains(mapFromGlobal(global)))
            m_box->d_ptr->suppressNextPress = true;
    }
    return Flyout::eventFilter(watched, event);
}

bool ComboBox::ComboBoxPopup::focusNextPrevChild(bool next)
{
    return dialogs_flyouts::detail::leaveDropDownByTab(this, m_box, next);
}

void ComboBox::ComboBoxPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    detail::paintComboBoxPopupSurface(painter, cardRectOf(this), *this);
}

namespace detail {

void paintComboBoxPopupSurface(QPainter &painter, const QRect &card, const VeloraElement &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Elevation::Shadow shadow = theme.themeShadow(Elevation::Level::High);
    const int overlayRadius = theme.themeRadius().overlay;
    // Each ring is a full rounded rectangle 1 px larger on every side than the one before, so the
    // layers add up and the shadow is densest next to the card. Alpha falls from 0.18 of the
    // shadow's opacity at i = 0 to 0.09 at i = 3. The card, painted last, covers the middle.
    for (int i = 0; i < 6; ++i) {
        QColor ring = shadow.color;
        ring.setAlphaF(float((1.0 - i / 6.0) * shadow.opacity * 0.18));
        painter.setBrush(ring);
        painter.drawRoundedRect(
            QRectF(card.x() - i, card.y() + 1 - i, card.width() + 2 * i, card.height() + 2 * i),
            overlayRadius + i, overlayRadius + i);
    }
    const VeloraElement::Colors &colors = theme.themeColorsRef();
    painting::paintRoundedSurface(
        painter, QRectF(card), { colors.bgLayer, colors.strokeCard, 1.0, double(overlayRadius) });
    painter.restore();
}

} // namespace detail

} // namespace velora::basicinput
