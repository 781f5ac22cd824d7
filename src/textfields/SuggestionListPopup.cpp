#include "textfields/SuggestionListPopup_p.h"

#include "collections/ListView.h"
#include "collections/ListViewRowGeometry_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "textfields/AutoSuggestBox.h"

#include <QtCore/QStringListModel>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace velora::textfields {

namespace {

constexpr int kShadowMargin = 16;
// The list sits 2 px inside the card's top and bottom edges.
constexpr int kListInset = 2;
// Room between a row's text and its far end.
constexpr double kTextEndPadding = 8;

} // namespace

AutoSuggestItemDelegate::AutoSuggestItemDelegate(const VeloraElement *element, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_element(element)
{ }

AutoSuggestItemDelegate::~AutoSuggestItemDelegate() = default;

QSize AutoSuggestItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, m_rowHeight);
}

void AutoSuggestItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid() || !m_element)
        return;
    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHint(QPainter::Antialiasing);
    const VeloraElement::Colors &colors = m_element->themeColorsRef();
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QRectF row(option.rect);

    QColor background = Qt::transparent;
    if (enabled && option.state.testFlag(QStyle::State_Selected))
        background = velora::detail::selectedRowFill(colors);
    else if (enabled && option.state.testFlag(QStyle::State_MouseOver))
        background = colors.subtleSecondary;
    if (background.alpha() > 0) {
        const qreal radius = m_element->themeRadius().control;
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRoundedRect(row.adjusted(2, 3, -2, -3), radius, radius);
        velora::detail::paintStateOutline(
            *painter, row.adjusted(2, 3, -2, -3), radius, *m_element, background, colors.bgLayer);
    }

    const QFont font = m_element->themeFont(m_fontRole).toQFont();
    painter->setFont(font);
    painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);

    // The list marks the selected row with its pill; the text keeps the list's own distance from it.
    const double textLeft
        = collections::detail::listRowTextLeft(collections::detail::listRowFillRect(option.rect));
    QRectF textRect(textLeft, row.y(), row.right() - kTextEndPadding - textLeft, row.height());
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, std::round(textRect.width()));
    textRect.translate(0, painting::detail::steadyBaselineOffset(metrics, textRect));
    painter->drawText(velora::detail::visualRect(option.direction, row, textRect),
        QStyle::visualAlignment(option.direction, Qt::AlignLeft) | Qt::AlignVCenter, elided);
    painter->restore();
}

SuggestionListPopup::SuggestionListPopup(AutoSuggestBox *box)
    : Flyout(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("AutoSuggestBoxSuggestionPopup"));
    setAnimationEnabled(false);
    setPlacement(Flyout::Auto);
    setAnchorOffset(4);
    setModal(false);
    setDim(false);
    setClosePolicy(CloseOnPressOutside | CloseOnEscape);
    setFocusOnOpenEnabled(false);
    // The box keeps the keyboard: a click on the card or a row must not pull focus out of it.
    setFocusPolicy(Qt::NoFocus);

    m_model = new QStringListModel(this);
    auto *list = new collections::ListView(this);
    m_list = list;
    list->setObjectName(QStringLiteral("AutoSuggestBoxSuggestionList"));
    list->setModel(m_model);
    m_delegate = new AutoSuggestItemDelegate(this, list);
    list->setItemDelegate(m_delegate);
    list->setBorderVisible(false);
    list->setBackgroundVisible(false);
    list->setProperty("veloraPreserveParentSurface", true);
    list->viewport()->setProperty("veloraPreserveParentSurface", true);
    list->setScrollChainingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(collections::SelectionMode::Single);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAttribute(Qt::WA_MouseTracking);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are exactly the row height apart, so six of them fill the list without scrolling.
    list->setSpacing(0);
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral(
        "QListView { background: transparent; border: none; outline: none; }QListView::item { background: "
        "transparent; }"));
    list->viewport()->setAutoFillBackground(false);
    // The box keeps the focus while it drives the list. No focus proxy either: a list proxied to the box
    // would report the box's focus as its own, painting a focus ring and reading as focused.
    list->setFocusPolicy(Qt::NoFocus);

    connect(list, &collections::ListView::itemClicked, this, [this](int row) {
        if (row >= 0 && row < m_model->rowCount() && m_rowCallback) {
            // The callback may destroy the box, which clears it; call a copy.
            const auto callback = m_rowCallback;
            callback(row);
        }
    });
}

SuggestionListPopup::~SuggestionListPopup() = default;

void SuggestionListPopup::syncGeometry()
{
    if (!m_box || m_model->rowCount() == 0) {
        clearMask();
        close();
        return;
    }

    const int rows = std::min(m_model->rowCount(), kMaxVisibleRows);
    const int listHeight = m_rowHeight * rows;
    const int width = std::max(m_box->width(), kMinListWidth);
    resize(width + 2 * kShadowMargin, listHeight + 2 * (kShadowMargin + kListInset));
    if (collections::ListView *list = m_list) {
        list->setGeometry(kShadowMargin, kShadowMargin + kListInset, width, listHeight);
        list->doItemsLayout();
        list->viewport()->update();
        list->refreshVeloraScrollChrome();
    }

    setAnchor(m_box);
    if (isOpen()) {
        move(computePosition());
        raise();
    } else {
        const QPointer<SuggestionListPopup> self(this);
        showAt(m_box);
        if (!self)
            return;
    }
    updateMask();
}

void SuggestionListPopup::updateMask()
{
    QWidget *top = m_box ? compat::widgetPresentationWindow(m_box) : nullptr;
    if (!m_box || !top) {
        clearMask();
        return;
    }
    const QRect boxInTop = overlay::presentedRectInTopLevel(m_box);
    const QPoint offset = top->isAncestorOf(this) ? mapFrom(top, QPoint(0, 0))
                                                  : mapFromGlobal(top->mapToGlobal(QPoint(0, 0)));
    // Grown by a pixel so that no antialiased shadow edge lies over the box and takes its clicks.
    const QRect boxHere = boxInTop.translated(offset).adjusted(-1, -1, 1, 1);
    setMask(QRegion(rect()).subtracted(QRegion(boxHere)));
}

void SuggestionListPopup::onThemeUpdated()
{
    applyPopupTheme();
    update();
    if (collections::ListView *list = m_list)
        list->viewport()->update();
}

} // namespace velora::textfields
