/*
 * Draws the closed control's text and the rows of its drop-down, and runs the drop-down itself: a
 * search field, a select-all box and a checkable list. With search on, the list shows a filter
 * over the owner's model and has its own selection model: mirrorListSelection carries list changes
 * to the owner, syncSelectionFromOwner carries the owner's selection back, and syncingSelection
 * keeps one direction from setting off the other. With search off, the list shares the owner's
 * model and selection model, so nothing is copied. rebuildModelBinding sets up either case and
 * releaseBinding takes it down; after a rebuild with search on, the list's selection stays empty
 * until syncSelectionFromOwner fills it.
 */
#include "basicinput/ComboBoxPopup_p.h"
#include "basicinput/ComboBox_p.h"
#include "basicinput/MultiSelectComboBoxAccessibility_p.h"
#include "basicinput/MultiSelectComboBox_p.h"
#include "basicinput/ToggleControlSupport_p.h"

#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "textfields/LineEdit.h"

#include <QtCore/QSet>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velora::basicinput {

namespace {

// Distance from the popup widget's edge to the painted card. The layout margin of 20 is this inset
// plus 4 px inside the card, and updatePopupGeometry subtracts 32, twice this value, to get the
// card's height; change them together.
constexpr int kCardInset = 16;
// Height before font growth. The delegate's size hint, the select-all box and the list height in
// updatePopupGeometry all pass it through grownRow, so that the list ends on a whole row.
constexpr int kRowHeight = 36;
constexpr int kEmptyListHeight = 56;
constexpr int kSearchFieldHeight = 32;
// Dynamic property on the list view: setKeyboardFocusVisible writes it and the delegate reads it
// to decide whether the current row gets a focus ring.
const char kFocusVisible[] = "veloraKeyboardFocusVisible";

// Both flags are needed for a row to count as a choice. An invalid index has no flags and gives
// false, so callers may pass one.
bool selectableAndEnabled(const QModelIndex &index)
{
    const Qt::ItemFlags flags = index.flags();
    return flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled);
}

// Rows and fields of the popup hold Body text: they grow with it at larger font scales.
int grownRow(const VeloraElement &owner, int height)
{
    return velora::detail::grownHeight(height, owner, Typography::FontRole::Body);
}

} // namespace

// A tristate check box would step through the partial state on clicks. Here a click ends on
// Checked or Unchecked, and a partial box goes to Checked; the partial state is set by
// updateSelectAllState alone.
void MultiSelectComboBoxSelectAll::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Fills the exposed area before the base class draws the rows. Source composition replaces the old
// pixels, alpha included, instead of blending over them. The inner scope ends this painter before
// the base class paints on the same viewport, as two painters may not be active on one device.
void MultiSelectComboBoxListView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        velora::detail::followWidgetDirection(painter, *viewport());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event ? event->rect() : viewport()->rect(), themeColorsRef().bgLayer);
    }
    collections::ListView::paintEvent(event);
}

// The text's area in left-to-right coordinates; paintEvent mirrors it. It starts at x = 11 and
// stops 9 px short of the chevron's space, with negative chevron values counted as 0. For width
// 200, chevron offset 12 and size 12, the right edge is 200 - 9 - 12 - 12 = 167; both corners
// belong to the rectangle, so it is 157 px wide.
QRect MultiSelectComboBoxTrigger::textArea() const
{
    const int right = width() - 9 - std::max(0, chevronOffset().x()) - std::max(0, chevronSize());
    return QRect(QPoint(11, 0), QPoint(right, height() - 1));
}

// The base button paints first and the owner's text goes on top: plain text for the placeholder or
// for joined texts that fit, a rounded pill for the summary. Without an owner just the button is
// drawn.
void MultiSelectComboBoxTrigger::paintEvent(QPaintEvent *event)
{
    DropDownButton::paintEvent(event);
    if (!owner)
        return;
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(owner->font());
    const VeloraElement::Colors &colors = themeColorsRef();
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect area = QStyle::visualRect(direction, rect(), textArea());
    const int count = owner->selectedCount();
    // The placeholder takes the line edit's placeholder ink: where the theme gives tertiary text the
    // primary ink, an empty box would read as one holding a choice.
    const QColor textColor = !isEnabled() ? colors.textDisabled
        : count == 0                      ? velora::detail::placeholderText(colors, colors.textTertiary)
                                          : colors.textPrimary;
    const QString text = owner->displayTextForWidth(area.width());
    const QFontMetrics metrics(painter.font());
    const QFontMetricsF metricsF(painter.font());
    painter.setPen(textColor);
    // The summary replaces the joined texts exactly when they do not fit; asked without joining them,
    // which over very long selections would cost more than the whole repaint.
    if (count > 0 && owner->d_ptr->joinedTextExceeds(metricsF, area.width())) {
        // The pill is the text plus 8 px on either side, but no wider than the text area: an
        // advance of 60.2 gives 61 + 16 = 77 px. Rounding up keeps a fraction of a pixel from
        // eliding a text that fits.
        const QSize pillSize(std::min(int(std::ceil(metricsF.horizontalAdvance(text))) + 16, area.width()),
            std::min(area.height(), grownRow(*owner, 22)));
        const QRect pill = QStyle::alignedRect(direction, Qt::AlignLeft | Qt::AlignVCenter, pillSize, area);
        painter.setPen(QPen(colors.strokeDivider, 1));
        painter.setBrush(colors.controlSecondary);
        const double radius = pill.height() / 2.0;
        // Half a pixel inwards on every side puts the 1 px outline on whole pixels and inside the
        // pill.
        painter.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QString elided = metrics.elidedText(text, Qt::ElideRight, std::max(0, pill.width() - 16));
        painter.setPen(textColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(pill.left() + 8, pill.top(), pill.width() - 16, pill.height()),
            Qt::AlignHCenter | Qt::AlignVCenter, elided);
    } else {
        const QString elided = metrics.elidedText(text, Qt::ElideRight, area.width());
        painter.drawText(
            area, int(QStyle::visualAlignment(direction, Qt::AlignLeft)) | Qt::AlignVCenter, elided);
    }
    // Focus is asked of the owner, not of this button, while the ring is drawn around the button's
    // own rectangle.
    if (isEnabled() && velora::detail::showsKeyboardFocus(owner)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

MultiSelectComboBoxItemDelegate::MultiSelectComboBoxItemDelegate(
    MultiSelectComboBox *owner, QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_owner(owner)
    , m_view(view)
{ }

// The index is not consulted, so rows are equally high, which the list's uniform item sizes rely
// on. The width of 0 leaves the row's width to the view.
QSize MultiSelectComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, m_owner ? grownRow(*m_owner, kRowHeight) : kRowHeight);
}

// Paints a whole row without the base delegate: hover, check box, icon, text, focus ring.
// Positions are worked out left to right from option.rect and then mirrored by visualRect, so new
// parts must go through visualRect too.
void MultiSelectComboBoxItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid() || !m_owner)
        return;
    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const VeloraElement::Colors colors = m_owner->themeColors();
    const double radius = m_owner->themeRadius().control;
    const Qt::LayoutDirection direction = option.direction;

    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool enabled = selectableAndEnabled(index);
    // The ring needs the list's keyboard property as well as focus. The second test covers the
    // current row of a focused view when the style option lacks the focus state.
    bool focusVisual = false;
    if (m_view) {
        const bool keyboardVisible = m_view->property(kFocusVisible).toBool();
        if (option.state.testFlag(QStyle::State_HasFocus))
            focusVisual = keyboardVisible;
        else if (m_view->hasFocus() && m_view->currentIndex() == index)
            focusVisual = keyboardVisible;
    }

    // The hover and the focus ring share this rectangle, 4 px in at the sides and 2 px at top and
    // bottom, which leaves a gap between neighbouring rows.
    const QRect rowRect = QStyle::visualRect(direction, option.rect, option.rect.adjusted(4, 2, -4, -2));
    if (hovered && enabled) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.subtleSecondary);
        painter->drawRoundedRect(QRectF(rowRect), radius, radius);
        velora::detail::paintStateOutline(
            *painter, QRectF(rowRect), radius, *m_owner, colors.subtleSecondary, colors.bgLayer);
    }

    // A list row has no pressed look of its own: the row's hover stands for it.
    const auto [fill, border, mark] = detail::indicatorColors(colors, enabled, selected, false, hovered);
    // The 20 px box is centred in the row: a 36 px row leaves 8 px above it. The 12 px at the left
    // equals the select-all box's margin set in the constructor, so the boxes line up.
    const QRect logicalBox(option.rect.left() + 12, option.rect.top() + (option.rect.height() - 20) / 2, 20, 20);
    const QRect box = QStyle::visualRect(direction, option.rect, logicalBox);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(box), radius, radius);
    if (border.isValid()) {
        painter->setPen(QPen(border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    if (selected) {
        painter->setPen(mark);
        Typography::Icons::paintGlyph(*painter, QRectF(box), Typography::Icons::CheckMark, 12);
    }

    // right() is the box's last pixel, so adding 9 leaves a gap of 8 px, the same as the
    // select-all box's text gap. In a row starting at 0 the box covers 12 to 31 and the text
    // starts at 40; with an icon at 40 to 55 it starts at 64.
    int textLeft = logicalBox.right() + 9;
    QVariant decoration = index.data(Qt::DecorationRole);
    // Decoration data that cannot become an icon is treated as no icon, and the text then keeps
    // its place next to the box.
    const QIcon icon = decoration.canConvert<QIcon>() ? decoration.value<QIcon>() : QIcon();
    if (!icon.isNull()) {
        const QRect logicalIcon(logicalBox.right() + 9, (option.rect.top() + option.rect.bottom()) / 2 - 8, 16, 16);
        icon.paint(painter, QStyle::visualRect(direction, option.rect, logicalIcon), Qt::AlignCenter,
            enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        textLeft = logicalIcon.right() + 9;
    }
    // Leaves 8 px free at the row's end. In a 232 px row without an icon, 231 - 40 - 7 = 184, so
    // the text covers 40 to 223. Very narrow rows give 0 rather than a negative width.
    const int textWidth = std::max(0, option.rect.right() - textLeft - 7);
    const QRect textRect = QStyle::visualRect(
        direction, option.rect, QRect(textLeft, option.rect.top(), textWidth, option.rect.height()));
    painter->setFont(option.font);
    painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);
    const QString text = QFontMetrics(option.font)
                             .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(
        textRect, int(QStyle::visualAlignment(direction, Qt::AlignLeft)) | Qt::AlignVCenter, text);

    if (focusVisual && enabled) {
        painting::detail::paintFocusIndicator(
            *painter, QRectF(rowRect), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
    painter->restore();
}

// Builds the three parts from top to bottom and the filter, but binds no model: the list stays
// empty until rebuildModelBinding runs. The theme update comes last because it sets fonts and
// heights on the children made here.
MultiSelectComboBoxPopup::MultiSelectComboBoxPopup(MultiSelectComboBox *owner)
    : Flyout(owner)
    , owner(owner)
{
    setObjectName(QStringLiteral("MultiSelectComboBox.Popup"));
    setAnimationEnabled(false);
    setPlacement(Auto);
    setAnchorOffset(0);
    setModal(false);
    setDim(false);
    setClosePolicy(CloseOnPressOutside | CloseOnEscape);
    setContentsMargins(0, 0, 0, 0);
    contentLayout = new QVBoxLayout(this);
    // 20 px is the card inset of 16 plus 4 px between the card's edge and its content.
    contentLayout->setContentsMargins(20, 20, 20, 20);
    contentLayout->setSpacing(0);

    searchField = new textfields::LineEdit(this);
    searchField->setObjectName(QStringLiteral("MultiSelectComboBox.Search"));
    searchField->setAccessibleName(MultiSelectComboBox::tr("Search options"));
    searchField->setClearButtonEnabled(true);
    searchField->setFixedHeight(kSearchFieldHeight);
    contentLayout->addWidget(searchField);

    selectAllBox = new MultiSelectComboBoxSelectAll(this);
    // The third state shows that some, but not all, of the listed choices are selected.
    selectAllBox->setTristate(true);
    selectAllBox->setHoverBackgroundEnabled(false);
    selectAllBox->setObjectName(QStringLiteral("MultiSelectComboBox.SelectAll"));
    selectAllBox->setBoxMargin(12);
    selectAllBox->setTextGap(8);
    selectAllBox->setFixedHeight(kRowHeight);
    contentLayout->addWidget(selectAllBox);

    listView = new MultiSelectComboBoxListView(this);
    listView->setObjectName(QStringLiteral("MultiSelectComboBox.ListView"));
    listView->setAccessibleName(MultiSelectComboBox::tr("Options"));
    listView->setBorderVisible(false);
    listView->setBackgroundVisible(false);
    listView->setProperty("veloraPreserveParentSurface", true);
    listView->viewport()->setProperty("veloraPreserveParentSurface", true);
    listView->setSelectionMode(collections::SelectionMode::Multiple);
    listView->setSelectionIndicatorVisible(false);
    listView->setSelectedIndicatorAnimationEnabled(false);
    listView->setProperty(kFocusVisible, false);
    listView->setSpacing(0);
    // Lets the view measure one row for the whole list; valid because the delegate's size hint
    // does not depend on the index.
    listView->setUniformItemSizes(true);
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setItemDelegate(new MultiSelectComboBoxItemDelegate(owner, listView));
    contentLayout->addWidget(listView);

    filterProxy = makeFilterProxy();

    connect(searchField, &QLineEdit::textChanged, this, [this](const QString &text) { onSearchTextChanged(text); });
    connect(selectAllBox, &QCheckBox::checkStateChanged, this,
        [this](Qt::CheckState state) { onSelectAllStateChanged(state); });
    // Clearing the field emits textChanged, which lifts the filter through onSearchTextChanged, so
    // the next opening starts from the full list.
    connect(this, &Popup::closed, this, [this] {
        if (!searchField->text().isEmpty())
            searchField->clear();
    });
    onThemeUpdated();
}

// The children, the list's own selection model among them, are destroyed by the base classes after
// this body. Cutting the connection first keeps a late selection change from reaching
// mirrorListSelection on a partly destroyed popup.
MultiSelectComboBoxPopup::~MultiSelectComboBoxPopup()
{
    QObject::disconnect(listSelectionConnection);
}

// Called by the constructor and again by releaseBinding when a filter has to be replaced. It sets
// no source, column or text; rebuildModelBinding supplies those, so a new filter needs no state
// copied from the old one.
QSortFilterProxyModel *MultiSelectComboBoxPopup::makeFilterProxy()
{
    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setDynamicSortFilter(true);
    return proxy;
}

bool MultiSelectComboBoxPopup::searchActive() const
{
    return owner && owner->isSearchEnabled();
}

// The owner's root in terms of the model the list shows. An invalid root means the top level in
// both models and is returned without asking the filter.
QModelIndex MultiSelectComboBoxPopup::mappedRoot() const
{
    const QModelIndex root = owner ? owner->rootModelIndex() : QModelIndex();
    if (!root.isValid())
        return {};
    return searchActive() ? filterProxy->mapFromSource(root) : root;
}

// Detaches the list and the filter from the owner's model; rebuildModelBinding attaches them
// again. Pass true when the model is being destroyed, as it may then no longer be queried.
// syncingSelection is set throughout, so selections lost on the way are not written back to the
// owner.
void MultiSelectComboBoxPopup::releaseBinding(bool modelDying)
{
    syncingSelection = true;
    QObject::disconnect(listSelectionConnection);
    // The filter lets go of its source first: when the source is being destroyed, the view's reset
    // would otherwise ask the filter for rows of a model that is half gone. A view showing the dying
    // model directly is left to its own handling of that model's destruction.
    const bool showsFilter = listView->model() == filterProxy;
    if (modelDying && filterProxy->sourceModel()) {
        // A model being destroyed has lost its signals already: a filter told to let go of it would
        // disconnect them by name and warn for each. That filter goes instead, as any model a view shows
        // may go, and a new one takes the next model.
        delete std::exchange(filterProxy, makeFilterProxy());
    } else {
        filterProxy->setSourceModel(nullptr);
    }
    // showsFilter had to be read before the filter was exchanged: the member now points to the new
    // filter, and a comparison made here would miss that the list was showing the old one.
    if (!modelDying || showsFilter) {
        listView->setModel(nullptr);
    } else if (QItemSelectionModel *selection = listView->selectionModel()) {
        // The view keeps its selection model through the model's destruction; a selection change still
        // being delivered (the model deleted from a slot of it) must not reach the view with rows of
        // the dead model.
        QObject::disconnect(selection, nullptr, listView, nullptr);
    }
    // Deleted later rather than at once, so that a signal of this selection model still being
    // delivered can finish.
    if (listSelectionModelRef)
        listSelectionModelRef->deleteLater();
    listSelectionModelRef.clear();
    syncingSelection = false;
}

// Attaches the list to the owner's present model, root, column and search setting. With search on,
// a new and empty selection model is made for the filter, because one selection model cannot serve
// both the filter and its source; follow up with syncSelectionFromOwner. With search off, the
// owner's own selection model is used and the filter lets go of its source. A binding from an
// earlier call is replaced.
void MultiSelectComboBoxPopup::rebuildModelBinding()
{
    if (!owner)
        return;
    QObject::disconnect(listSelectionConnection);
    QAbstractItemModel *model = owner->model();
    const int column = owner->modelColumn();
    if (owner->isSearchEnabled()) {
        filterProxy->setSourceModel(model);
        filterProxy->setFilterKeyColumn(column);
        filterProxy->setFilterFixedString(searchField->text());
        // The list is taken off the old selection model before that model is scheduled for
        // deletion.
        if (listSelectionModelRef) {
            listView->setModel(nullptr);
            listSelectionModelRef->deleteLater();
        }
        auto *selection = new QItemSelectionModel(filterProxy, this);
        listSelectionModelRef = selection;
        // The order matters: a Qt item view rejects a selection model that belongs to another
        // model, and setting a model resets the root index. So the model comes first, then the
        // selection model, then the root and the column.
        listView->setModel(filterProxy);
        listView->setSelectionModel(selection);
        listView->setRootIndex(mappedRoot());
        listView->setModelColumn(column);
        // Connected once the list is set up, so that the set-up itself is not mirrored to the
        // owner.
        listSelectionConnection = connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                mirrorListSelection(selected, deselected);
            });
    } else {
        filterProxy->setSourceModel(nullptr);
        if (listSelectionModelRef) {
            listView->setModel(nullptr);
            listSelectionModelRef->deleteLater();
            listSelectionModelRef.clear();
        }
        listView->setModel(model);
        // Sharing the selection model means that toggling a row changes the owner's selection
        // directly, without mirrorListSelection.
        if (QItemSelectionModel *selection = owner->selectionModel(); selection && model)
            listView->setSelectionModel(selection);
        listView->setRootIndex(owner->rootModelIndex());
        listView->setModelColumn(column);
    }
    listView->setSelectionMode(collections::SelectionMode::Multiple);
    listView->setSelectionIndicatorVisible(false);
    listView->refreshVeloraScrollChrome();
    accessibility::detail::notifyLogicalItemAccessibilityStructure(listView);
}

// Brings the popup in line with the owner's selection. With search on, the list's own selection is
// emptied and refilled from the rows now listed; without it the list shares the owner's selection,
// and just the repaint and the select-all state remain to be done.
void MultiSelectComboBoxPopup::syncSelectionFromOwner()
{
    if (!owner || !listView)
        return;
    if (searchActive()) {
        QItemSelectionModel *source = owner->selectionModel();
        if (!listSelectionModelRef || !source)
            return;
        syncingSelection = true;
        // Blocking the signals also keeps the view from hearing of the change, which is why the
        // viewport is updated by hand below.
        const bool blocked = listSelectionModelRef->blockSignals(true);
        listSelectionModelRef->clearSelection();
        const QItemSelection mapped = listSelectionFromOwner(source->selection());
        if (!mapped.isEmpty())
            listSelectionModelRef->select(mapped, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QModelIndex current = filterProxy->mapFromSource(source->currentIndex());
        // NoUpdate moves the current row without selecting it.
        if (current.isValid())
            listSelectionModelRef->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        listSelectionModelRef->blockSignals(blocked);
        syncingSelection = false;
    }
    listView->viewport()->update();
    updateSelectAllState();
}

QItemSelection MultiSelectComboBoxPopup::listSelectionFromOwner(const QItemSelection &sourceSelection) const
{
    // The listed rows whose source row has a selected cell, as runs of neighbouring rows. Mapping the
    // selection through the filter instead costs a lookup per cell and yields one range per row, which
    // selecting then merges at a cost that grows with the square of the rows.
    QItemSelection result;
    QAbstractItemModel *sourceModel = owner->model();
    if (!sourceModel)
        return result;
    const QModelIndex sourceRoot = owner->rootModelIndex();
    const int sourceRows = sourceModel->rowCount(sourceRoot);
    // One mark per source row, so each listed row is then checked with a single lookup, however
    // many ranges the selection has.
    std::vector<char> marked(size_t(std::max(0, sourceRows)), 0);
    bool any = false;
    for (const QItemSelectionRange &range : sourceSelection) {
        // Ranges of another model or below another parent have row numbers that mean nothing here.
        // The loop's bounds also drop rows beyond the present row count, which would write past
        // the end of the marks.
        if (range.model() != sourceModel || range.parent() != sourceRoot)
            continue;
        for (int row = std::max(0, range.top()); row <= std::min(range.bottom(), sourceRows - 1); ++row) {
            marked[size_t(row)] = 1;
            any = true;
        }
    }
    if (!any)
        return result;
    const QModelIndex listRoot = listView->rootIndex();
    const int column = owner->modelColumn();
    const int rows = filterProxy->rowCount(listRoot);
    int runStart = -1;
    // Runs one step past the last row, where selected stays false, to close a run that reaches the
    // end. With five rows of which 1, 2 and 4 are selected, row 3 closes the range 1 to 2 and the
    // extra step, row 5, closes the range 4 to 4.
    for (int row = 0; row <= rows; ++row) {
        bool selected = false;
        if (row < rows) {
            const QModelIndex source = filterProxy->mapToSource(filterProxy->index(row, column, listRoot));
            selected = source.isValid() && source.row() < sourceRows && marked[size_t(source.row())];
        }
        if (selected && runStart < 0) {
            runStart = row;
        } else if (!selected && runStart >= 0) {
            result.append(QItemSelectionRange(filterProxy->index(runStart, column, listRoot),
                filterProxy->index(row - 1, column, listRoot)));
            runStart = -1;
        }
    }
    return result;
}

// Carries a change the user made in the filtered list over to the owner. Just the difference is
// applied, so choices the filter hides keep their state in the owner. Calls made while
// syncingSelection is set come from the popup's own updates and are dropped.
void MultiSelectComboBoxPopup::mirrorListSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    QPointer<QItemSelectionModel> source = owner ? owner->selectionModel() : nullptr;
    if (syncingSelection || !source)
        return;
    // Each select call runs the slots connected to the owner's selection, and these may delete the
    // popup or the selection model. Both are therefore checked again after each call; once the
    // popup is gone, not even syncingSelection may be reset.
    QPointer<MultiSelectComboBoxPopup> guard(this);
    syncingSelection = true;
    const QItemSelection mappedSelected = filterProxy->mapSelectionToSource(selected);
    const QItemSelection mappedDeselected = filterProxy->mapSelectionToSource(deselected);
    if (!mappedDeselected.isEmpty())
        source->select(mappedDeselected, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (guard && source && !mappedSelected.isEmpty())
        source->select(mappedSelected, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!guard)
        return;
    if (source && listSelectionModelRef) {
        // The owner's current index follows the list's. An index that does not map to the source
        // is invalid and leaves the owner's as it was.
        const QModelIndex current = filterProxy->mapToSource(listSelectionModelRef->currentIndex());
        if (current.isValid())
            source->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    syncingSelection = false;
    updateSelectAllState();
}

// Turns a change in the owner's selection into accessibility events for the rows concerned. The
// ranges hold indexes of the owner's model; rows that are filtered out, cannot be chosen or lie
// below another root give no event.
void MultiSelectComboBoxPopup::notifySourceSelectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    // One event per row; over long lists that is the bulk of a change, so only when someone listens.
    if (!owner || !listView || !detail::multiSelectAccessibilityListening())
        return;
    const int column = owner->modelColumn();
    const bool search = searchActive();
    const QModelIndex listRoot = listView->rootIndex();
    // A set, so a row that occurs in several ranges, or in both selections, is announced once.
    QSet<int> rows;
    for (const QItemSelection *selection : { &selected, &deselected }) {
        for (const QItemSelectionRange &range : *selection) {
            if (!range.isValid() || range.left() > column || range.right() < column)
                continue;
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const QModelIndex index = range.model()->index(row, column, range.parent());
                if (!index.isValid() || !selectableAndEnabled(index))
                    continue;
                const QModelIndex mapped = search ? filterProxy->mapFromSource(index) : index;
                if (mapped.isValid() && mapped.parent() == listRoot)
                    rows.insert(mapped.row());
            }
        }
    }
    for (int row : std::as_const(rows))
        accessibility::detail::notifyLogicalItemAccessibilitySelection(listView, row);
}

// Refilters the list and then brings the rest up to date in order: the root, the selection, the
// placeholder, the size. The selection must follow the filter because it is built from the rows
// then listed.
void MultiSelectComboBoxPopup::onSearchTextChanged(const QString &text)
{
    // After a released binding the filter may still point at a model that is being destroyed.
    if (!searchActive() || listView->model() != filterProxy)
        return;
    const bool wasSyncing = syncingSelection;
    // Rows the filter takes away also leave the list's selection, which the selection model
    // reports as deselected. Without the flag mirrorListSelection would pass this on, and typing a
    // search would drop the owner's choices. The earlier value is put back, as this may run inside
    // another update.
    syncingSelection = true;
    filterProxy->setFilterFixedString(text);
    listView->setRootIndex(mappedRoot());
    syncingSelection = wasSyncing;
    // Rows that are listed again get their selection back from the owner here: a choice hidden by
    // one search text shows as checked once the text is cleared.
    syncSelectionFromOwner();
    updateListPlaceholder();
    updatePopupGeometry();
    accessibility::detail::notifyLogicalItemAccessibilityStructure(listView);
}

void MultiSelectComboBoxPopup::updateListPlaceholder()
{
    const bool filtered = owner && owner->isSearchEnabled() && !searchField->text().isEmpty();
    listView->setPlaceholderText(filtered ? MultiSelectComboBox::tr("No results") : MultiSelectComboBox::tr("No options"));
}

// The list's model, provided it is the filter or the owner's present model. A list that still
// shows an earlier model gives null, which callers treat as having no rows.
QAbstractItemModel *MultiSelectComboBoxPopup::boundListModel() const
{
    QAbstractItemModel *model = listView ? listView->model() : nullptr;
    if (!model || !owner || (model != filterProxy && model != owner->model()))
        return nullptr;
    return model;
}

// Indexes of the owner's model for the listed rows, in the order shown. They are plain model
// indexes, so use them before the model changes.
QList<QModelIndex> MultiSelectComboBoxPopup::visibleSourceIndexes(bool selectableOnly) const
{
    QList<QModelIndex> result;
    QAbstractItemModel *model = boundListModel();
    if (!owner || !model)
        return result;
    const QModelIndex listRoot = listView->rootIndex();
    const int column = owner->modelColumn();
    const bool search = searchActive();
    const int rows = model->rowCount(listRoot);
    result.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, column, listRoot);
        const QModelIndex source = search ? filterProxy->mapToSource(index) : index;
        if (!source.isValid() || (selectableOnly && !selectableAndEnabled(source)))
            continue;
        result.append(source);
    }
    return result;
}

// Derives the box from the listed rows that can be chosen; disabled rows are skipped and do not
// keep it from being checked. It is enabled as soon as one such row exists and stays unchecked and
// disabled for an empty list. With search on, this reads the list's own selection first, so that
// must be in step with the owner's.
void MultiSelectComboBoxPopup::updateSelectAllState()
{
    if (!owner || !selectAllBox || !owner->isSelectAllVisible())
        return;
    const bool search = searchActive();
    const bool any = search ? (listSelectionModelRef && listSelectionModelRef->hasSelection())
                            : owner->selectedCount() > 0;
    QItemSelectionModel *source = owner->selectionModel();
    bool enabled = false;
    Qt::CheckState state = Qt::Unchecked;
    bool seenSelected = false;
    bool seenUnselected = false;
    QAbstractItemModel *model = boundListModel();
    const int rows = model ? model->rowCount(listView->rootIndex()) : 0;
    const int column = owner->modelColumn();
    bool decided = false;
    for (int row = 0; row < rows && !decided; ++row) {
        const QModelIndex index = model->index(row, column, listView->rootIndex());
        const QModelIndex sourceIndex = search ? filterProxy->mapToSource(index) : index;
        if (!sourceIndex.isValid() || !selectableAndEnabled(sourceIndex))
            continue;
        enabled = true;
        // With nothing selected, one row that can be chosen is enough to know the result: enabled
        // and unchecked. This spares the walk over a long list.
        if (!any) {
            decided = true;
            break;
        }
        if (source && source->isSelected(sourceIndex))
            seenSelected = true;
        else
            seenUnselected = true;
        // One row of each kind settles the partial state, and the remaining rows are not looked
        // at.
        if (seenSelected && seenUnselected) {
            state = Qt::PartiallyChecked;
            decided = true;
        }
    }
    if (!decided && seenSelected && !seenUnselected)
        state = Qt::Checked;
    // The flag and the blocked signals keep this change from being taken for a click, which would
    // select or deselect the rows.
    updatingSelectAll = true;
    const bool blocked = selectAllBox->blockSignals(true);
    selectAllBox->setEnabled(enabled);
    selectAllBox->setCheckState(state);
    selectAllBox->blockSignals(blocked);
    updatingSelectAll = false;
}

// Passes on the listed rows that can be chosen, so under a search just the matches. The owner's
// selection change may delete the popup, hence the guard before its members are used again.
void MultiSelectComboBoxPopup::setVisibleRowsSelected(bool selected)
{
    if (!owner)
        return;
    QPointer<MultiSelectComboBoxPopup> guard(this);
    owner->setRowsSelected(visibleSourceIndexes(true), selected);
    if (guard)
        syncSelectionFromOwner();
}

// After a click the state is Checked or Unchecked, as nextCheckState allows no other; Unchecked
// clears the listed rows.
void MultiSelectComboBoxPopup::onSelectAllStateChanged(Qt::CheckState state)
{
    if (updatingSelectAll || !owner)
        return;
    setVisibleRowsSelected(state == Qt::Checked);
}

// Changing a dynamic property does not repaint anything, so the viewport is updated here, but just
// when the value differs.
void MultiSelectComboBoxPopup::setKeyboardFocusVisible(bool visible)
{
    if (!listView || listView->property(kFocusVisible).toBool() == visible)
        return;
    listView->setProperty(kFocusVisible, visible);
    listView->viewport()->update();
}

// Moves focus into the list. The current row becomes the first usable one among the selected rows,
// in the selection model's order, which need not be the topmost; failing that, the first row that
// can be chosen. The row is made current without being selected. If no row qualifies the list
// still takes the focus.
void MultiSelectComboBoxPopup::focusFirstListRow(bool keyboard)
{
    QAbstractItemModel *model = boundListModel();
    if (!model || !owner)
        return;
    setKeyboardFocusVisible(keyboard);
    const QModelIndex listRoot = listView->rootIndex();
    const int column = owner->modelColumn();
    QModelIndex target;
    if (QItemSelectionModel *selection = listView->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows(column)) {
            if (index.parent() == listRoot && index.row() >= 0 && index.column() >= 0 && selectableAndEnabled(index)) {
                target = index;
                break;
            }
        }
    }
    if (!target.isValid()) {
        const int rows = model->rowCount(listRoot);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, column, listRoot);
            if (selectableAndEnabled(index)) {
                target = index;
                break;
            }
        }
    }
    if (target.isValid()) {
        if (QItemSelectionModel *selection = listView->selectionModel())
            selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        listView->scrollTo(target, QAbstractItemView::EnsureVisible);
    }
    listView->setFocus(Qt::PopupFocusReason);
}

// Collapses a burst of events into one update, run when control returns to the event loop. The
// flag is cleared before updating, so a change caused by the update can queue another. With the
// popup as context, the call lapses if the popup is destroyed first.
void MultiSelectComboBoxPopup::queueGeometryUpdate()
{
    if (geometryUpdateQueued)
        return;
    geometryUpdateQueued = true;
    QTimer::singleShot(0, this, [this] {
        geometryUpdateQueued = false;
        if (isOpen() || isVisible())
            updatePopupGeometry();
    });
}

// Sizes and places the popup in two passes: the list first gets its wished height, so that the
// layout shows how much the other parts need, and is then cut to the room above or below the
// control. Needs fonts and the visibility of the search field and select-all box to be settled
// beforehand, since it measures them.
void MultiSelectComboBoxPopup::updatePopupGeometry()
{
    if (!owner || !listView)
        return;
    QScrollBar *scrollBar = listView->verticalScrollBar();
    const int scrollValue = scrollBar ? scrollBar->value() : 0;

    const int rowHeight = grownRow(*owner, kRowHeight);
    const int emptyListHeight = grownRow(*owner, kEmptyListHeight);
    int width = std::max(owner->width(), multiSelectExtent(*owner, 240).width());
    QWidget *window = compat::widgetPresentationWindow(owner);
    QRect surface;
    if (window) {
        surface = window->rect();
        const QVariant overlay = window->property("veloraOverlaySurfaceRect");
        if (overlay.canConvert<QRect>()) {
            const QRect clipped = overlay.toRect().intersected(window->rect());
            if (!clipped.isEmpty())
                surface = clipped;
        }
        // Keeps 8 px of the surface's width free, as long as that leaves any width at all.
        if (surface.width() - 8 > 0)
            width = std::min(width, surface.width() - 8);
    }
    // Applied after the window's limit, so the minimum wins in a very narrow window.
    width = std::max(width, multiSelectExtent(*owner, 120).width());
    // The card's width less 4 px on either side. For a width of 240 the content gets 232; the
    // layout margins make the widget 272 wide, and the card inset of 16 on both sides brings the
    // card back to 240.
    const int contentWidth = width - 8;

    QAbstractItemModel *model = boundListModel();
    const int rows = model ? model->rowCount(listView->rootIndex()) : 0;
    int listHeight
        = rows > 0 ? rowHeight * std::min(std::max(owner->maximumVisibleItems(), 1), rows) : emptyListHeight;
    searchField->setFixedWidth(contentWidth);
    selectAllBox->setFixedWidth(contentWidth);
    listView->setFixedSize(contentWidth, listHeight);
    // The layout caches its size hints; dropping them makes the measurement below use the sizes
    // just set.
    contentLayout->invalidate();
    contentLayout->activate();

    Placement side = Auto;
    if (window) {
        const int top = surface.top() + 4;
        const int bottom = surface.bottom();
        const QRect anchor = overlay::presentedRectInTopLevel(owner);
        const int cardHeight = std::max(0, contentLayout->sizeHint().height() - 32);
        // What the card needs besides the list. A 32 px field, a 36 px select-all box, a 180 px
        // list and margins of 40 add up to 288; less 32 the card is 256, and less the list 76
        // remain.
        const int chrome = std::max(0, cardHeight - listHeight);
        const int below = bottom - (anchor.bottom() + anchorOffset()) - 3;
        const int above = anchor.top() - anchorOffset() - top;
        // Below is preferred if the whole card fits there or if there is at least as much room as
        // above. For a card of 256 with 200 below, 300 above gives Top, while 150 above gives
        // Bottom and a shortened list.
        side = below >= std::min(cardHeight, above) ? Bottom : Top;
        const int avail = (side == Bottom ? below : above) - chrome;
        // Cuts the list to whole rows. With 200 below and 76 for the other parts, 124 are left;
        // 124 / 36 is 3, so a list of 180 becomes 108. Less than two rows of room gives a single
        // row. An empty list has no rows to align and takes the room there is.
        if (rows > 0 && avail > 35)
            listHeight
                = std::min(listHeight, avail < 2 * rowHeight ? rowHeight : (avail / rowHeight) * rowHeight);
        else if (rows == 0 && avail > 0)
            listHeight = std::min(emptyListHeight, avail);
    }
    setPlacement(side);
    listView->setFixedHeight(listHeight);
    contentLayout->invalidate();
    contentLayout->activate();
    setFixedSize(contentLayout->sizeHint());
    listView->refreshVeloraScrollChrome();
    // Resizing can change the scroll range, so the position from before is restored within the new
    // limits.
    if (scrollBar)
        scrollBar->setValue(std::clamp(scrollValue, scrollBar->minimum(), scrollBar->maximum()));
    if (isOpen() || isVisible())
        move(computePosition());
}

// Watches the popup's parts and its surroundings for four things: changes that may move the
// control, keys in the search field and the list, and mouse presses. Keys handled here are
// consumed; the rest goes on to the base class, which must still see presses.
bool MultiSelectComboBoxPopup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    bool descendantWheel = false;
    if (type == QEvent::Wheel) {
        if (watched == this)
            return Flyout::eventFilter(watched, event);
        auto *widget = qobject_cast<QWidget *>(watched);
        descendantWheel = widget && isAncestorOf(widget);
    }
    // Wheel events inside the popup scroll its content and are left out, so that scrolling does
    // not queue geometry updates.
    if (!descendantWheel && owner && !geometryUpdateQueued
        && overlay::anchorGeometryMayChange(watched, event, owner))
        queueGeometryUpdate();

    if (type == QEvent::KeyPress && owner) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == searchField && key->key() == Qt::Key_Down) {
            focusFirstListRow(true);
            return true;
        }
        if (watched == listView || watched == listView->viewport()) {
            setKeyboardFocusVisible(true);
            // Keys on the numeric keypad carry a modifier of their own; without masking it, the
            // keypad's Enter would fail the test for no modifiers.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::NoModifier
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
                QItemSelectionModel *selection = listView->selectionModel();
                const QModelIndex current = selection ? selection->currentIndex() : QModelIndex();
                if (current.isValid() && selectableAndEnabled(current)) {
                    // Toggles through the list's selection model: with search on, the change
                    // reaches the owner by way of mirrorListSelection, otherwise it is made in the
                    // shared model directly. The popup stays open for further choices.
                    selection->select(current, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
                    if (listView)
                        listView->viewport()->update();
                }
                // Consumed even if the current row cannot be chosen, so the key does nothing else
                // there.
                return true;
            }
            if (key->matches(QKeySequence::SelectAll)) {
                // Works as a switch: if the select-all box is checked the listed rows are cleared,
                // otherwise they are all selected.
                setVisibleRowsSelected(selectAllBox->checkState() != Qt::Checked);
                return true;
            }
        }
    }
    if (type == QEvent::MouseButtonPress && owner) {
        // Global coordinates, because the press may have been sent to any watched widget.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        QWidget *viewport = listView->viewport();
        if (viewport->rect().contains(viewport->mapFromGlobal(global)))
            setKeyboardFocusVisible(false);
        const QRect card = rect().adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
        // Marks a press on the control itself before the base class handles the press, as that may
        // close the popup. The test uses the card and not the whole widget: the 16 px band around
        // the card can lie over the control, and a press there still counts as one on the control.
        if (owner->rect().contains(owner->mapFromGlobal(global)) && !(isVisible() && card.contains(mapFromGlobal(global))))
            owner->d_ptr->suppressNextToggle = true;
    }
    return Flyout::eventFilter(watched, event);
}

bool MultiSelectComboBoxPopup::focusNextPrevChild(bool next)
{
    return dialogs_flyouts::detail::leaveDropDownByTab(this, owner, next);
}

// Paints just the card; the band of kCardInset around it is the one eventFilter treats as outside.
void MultiSelectComboBoxPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    detail::paintComboBoxPopupSurface(
        painter, rect().adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset), *this);
}

// Applies the owner's body font and the heights grown from it to the children, then has them
// refresh. The popup's own size is not recalculated here; that takes a call to
// updatePopupGeometry.
void MultiSelectComboBoxPopup::onThemeUpdated()
{
    applyPopupTheme();
    if (owner && listView) {
        const QFont body = owner->themeFont(Typography::FontRole::Body).toQFont();
        listView->setFont(body);
        selectAllBox->setFont(body);
        searchField->setFontRole(Typography::FontRole::Body);
        searchField->setFixedHeight(grownRow(*owner, kSearchFieldHeight));
        selectAllBox->setFixedHeight(grownRow(*owner, kRowHeight));
    }
    if (searchField)
        static_cast<VeloraElement *>(searchField)->onThemeUpdated();
    if (selectAllBox)
        static_cast<VeloraElement *>(selectAllBox)->onThemeUpdated();
    if (listView)
        listView->viewport()->update();
    update();
}

} // namespace velora::basicinput
