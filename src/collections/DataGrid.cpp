#include "collections/DataGrid.h"

#include "collections/DataGridAccessibility_p.h"
#include "collections/DataGrid_p.h"
#include "core/TextGrowth_p.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <utility>

namespace velora::collections {

DataGridPrivate::DataGridPrivate(DataGrid *grid)
    : ItemViewPrivate(grid, grid)
    , q(grid)
{
}

void DataGridPrivate::setHoveredRow(int row)
{
    if (hoveredRow == row)
        return;
    const int previous = hoveredRow;
    hoveredRow = row;
    if (barBands)
        barBands->invalidate();
    QWidget *vp = q->viewport();
    if (!vp)
        return;
    QAbstractItemModel *model = q->model();
    const int rows = model ? model->rowCount() : 0;
    // Two bands apart are repainted as two bands, not as everything between them.
    QRegion dirty;
    for (const int r : { previous, row }) {
        if (model && r >= 0 && r < rows)
            dirty |= QRect(0, q->rowViewportPosition(r) - 1, vp->width(), q->rowHeight(r) + 2);
    }
    if (!dirty.isEmpty())
        vp->update(dirty);
}

void DataGridPrivate::applyThemePalette()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const QColor surface = backgroundVisible ? colors.bgLayer : QColor(Qt::transparent);
    if (barBands)
        barBands->invalidate();

    QPalette view = q->palette();
    for (const QPalette::ColorRole role : { QPalette::Base, QPalette::AlternateBase, QPalette::Window })
        view.setColor(role, surface);
    view.setColor(QPalette::Text, colors.textPrimary);
    view.setColor(QPalette::WindowText, colors.textPrimary);
    view.setColor(QPalette::Highlight, colors.subtleSecondary);
    view.setColor(QPalette::HighlightedText, colors.textPrimary);
    view.setColor(QPalette::Disabled, QPalette::Text, colors.textDisabled);
    view.setColor(QPalette::Disabled, QPalette::WindowText, colors.textDisabled);
    view.setColor(QPalette::Disabled, QPalette::Highlight, colors.accentDisabled);
    q->setPalette(view);
    if (QWidget *vp = q->viewport()) {
        vp->setPalette(view);
        detail::setViewportOpaque(vp, backgroundVisible, colors.bgLayer);
    }

    QPalette header = view;
    header.setColor(QPalette::Button, colors.bgLayerAlt);
    header.setColor(QPalette::ButtonText, colors.textSecondary);
    QFont headerFont = q->themeFont(Typography::FontRole::Caption).toQFont();
    headerFont.setWeight(QFont::DemiBold);
    for (QHeaderView *h : { static_cast<QHeaderView *>(q->horizontalHeader()), q->verticalHeader() }) {
        if (h) {
            h->setPalette(header);
            h->setFont(headerFont);
        }
    }
    q->setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    applyTextHeights();
    if (frameOverlay)
        frameOverlay->update();
}

void DataGridPrivate::applyTextHeights()
{
    const auto apply = [](int &applied, int next, int current, const auto &set) {
        if (current != applied || next == applied)
            return;
        applied = next;
        set(next);
    };
    if (QHeaderView *rows = q->verticalHeader()) {
        // A new default resizes only the rows still at the old one, and is held at or above the
        // minimum; a raised minimum resizes the rows below it to the minimum, not to the default. So
        // the default goes first when the rows grow, and the minimum first when they shrink: either
        // way every row the grid sized lands on the new default, and a row the application sized stays.
        const int minimum
            = velora::detail::grownHeight(detail::kDataGridMinimumRowHeight, *q, Typography::FontRole::Body);
        const int row
            = velora::detail::grownHeight(detail::kDataGridRowHeight, *q, Typography::FontRole::Body);
        const auto applyMinimum = [&] {
            apply(appliedMinimumRowHeight, minimum, rows->minimumSectionSize(),
                [rows](int height) { rows->setMinimumSectionSize(height); });
        };
        const auto applyDefault = [&] {
            apply(appliedRowHeight, row, rows->defaultSectionSize(),
                [rows](int height) { rows->setDefaultSectionSize(height); });
        };
        if (row >= rows->defaultSectionSize()) {
            applyDefault();
            applyMinimum();
        } else {
            applyMinimum();
            applyDefault();
        }
    }
    if (QHeaderView *columns = q->horizontalHeader()) {
        // Cells hold Body text, which widens with the font scale as the rows heighten. Only columns
        // still at the old default take the new one: a width the user dragged stays.
        const int width
            = velora::detail::grownWidth(detail::kDataGridColumnWidth, *q, Typography::FontRole::Body);
        apply(appliedColumnWidth, width, columns->defaultSectionSize(), [columns](int next) {
            QList<std::pair<int, int>> kept;
            const int previous = columns->defaultSectionSize();
            for (int logical = 0; logical < columns->count(); ++logical) {
                if (!columns->isSectionHidden(logical) && columns->sectionSize(logical) != previous)
                    kept.append({ logical, columns->sectionSize(logical) });
            }
            columns->setDefaultSectionSize(next);
            for (const auto &[logical, size] : std::as_const(kept))
                columns->resizeSection(logical, size);
        });
        const int fixed
            = columns->minimumHeight() == columns->maximumHeight() ? columns->maximumHeight() : -1;
        apply(appliedHeaderHeight,
            velora::detail::grownHeight(detail::kDataGridHeaderHeight, *q, Typography::FontRole::Caption),
            fixed, [columns](int height) { columns->setFixedHeight(height); });
    }
}

void DataGridPrivate::updateAutomaticAccessibleDescription()
{
    const QString current = q->accessibleDescription();
    if (!current.isEmpty() && current != automaticDescription)
        return;
    const QString next = q->isShowingPlaceholder() ? placeholderText : QString();
    if (next == current) {
        automaticDescription = next;
        return;
    }
    // QWidget raises the one DescriptionChanged event itself; a second one here would announce the
    // same change twice.
    automaticDescription = next;
    q->setAccessibleDescription(next);
}

void DataGridPrivate::refreshModelPresentation()
{
    if (barBands)
        barBands->invalidate();
    updateAutomaticAccessibleDescription();
    q->viewport()->update();
    for (QHeaderView *h : { static_cast<QHeaderView *>(q->horizontalHeader()), q->verticalHeader() }) {
        if (h)
            h->viewport()->update();
    }
    // One sync after the burst, with the final ranges, however many signals the burst sends.
    if (scrollSyncQueued)
        return;
    scrollSyncQueued = true;
    QTimer::singleShot(0, q, [this] {
        scrollSyncQueued = false;
        q->syncVeloraScrollBars();
    });
}

void DataGridPrivate::connectModelSignals(QAbstractItemModel *model)
{
    if (!model)
        return;
    // A change of the model's shape lays the grid out again, as the base view does; a change of data
    // repaints only the changed cells and sections in view, which the base view and its headers do.
    const auto refresh = [this] { refreshModelPresentation(); };
    modelConnections = {
        QObject::connect(model, &QAbstractItemModel::modelReset, q, refresh),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, q, refresh),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, q, refresh),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, refresh),
        QObject::connect(model, &QAbstractItemModel::columnsInserted, q, refresh),
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, q, refresh),
        // A live model sends many changes between two paints, most of them out of view: each costs no
        // more than a note that the pixels kept beneath the bars may be stale.
        QObject::connect(model, &QAbstractItemModel::dataChanged, q,
            [this] {
                if (barBands)
                    barBands->noteCellsChanged();
            }),
        QObject::connect(model, &QObject::destroyed, q, refresh),
    };
}

void DataGridPrivate::disconnectModelSignals()
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
}

void DataGridPrivate::announceModelReset(const QPointer<QAbstractItemModel> &model)
{
    // A model replaced again since, or the grid gone (the timer's context), makes this notice stale.
    if (q->model() != model.data())
        return;
    QAccessibleTableModelChangeEvent event(q, QAccessibleTableModelChangeEvent::ModelReset);
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(q)) {
        if (QAccessibleTableInterface *table = iface->tableInterface())
            table->modelChange(&event);
    }
    QAccessible::updateAccessibility(&event);
}

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , d_ptr(std::make_unique<DataGridPrivate>(this))
{
    detail::ensureDataGridAccessibilityFactory();
    setObjectName(QStringLiteral("ZuzezuZaDataGrid"));
    setHorizontalHeader(new detail::DataGridHeaderView(Qt::Horizontal, this));
    setVerticalHeader(new detail::DataGridHeaderView(Qt::Vertical, this));
    d_ptr->barBands = std::make_unique<detail::DataGridBarBands>(this);
    setFrameStyle(0);
    setAlternatingRowColors(false);
    setCornerButtonEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab belongs to the window's focus chain: arrows, Home/End and the page keys move between cells.
    setTabKeyNavigation(false);
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setAttribute(Qt::WA_MouseTracking);
    viewport()->setAutoFillBackground(false);
    setShowGrid(false);
    setWordWrap(false);

    QHeaderView *columns = horizontalHeader();
    columns->setDefaultSectionSize(detail::kDataGridColumnWidth);
    d_ptr->appliedColumnWidth = detail::kDataGridColumnWidth;
    columns->setMinimumSectionSize(56);
    columns->setFixedHeight(detail::kDataGridHeaderHeight);
    d_ptr->appliedHeaderHeight = detail::kDataGridHeaderHeight;
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionsMovable(true);
    QHeaderView *rows = verticalHeader();
    rows->setDefaultSectionSize(detail::kDataGridRowHeight);
    rows->setMinimumSectionSize(detail::kDataGridMinimumRowHeight);
    d_ptr->appliedRowHeight = detail::kDataGridRowHeight;
    d_ptr->appliedMinimumRowHeight = detail::kDataGridMinimumRowHeight;
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setFixedWidth(40);
    rows->hide();

    setItemDelegate(new detail::DataGridCellDelegate(this));

    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraDataGridVerticalScrollBar");
    options.horizontalBarName = QStringLiteral("veloraDataGridHorizontalScrollBar");
    options.placement = detail::ItemViewScrollChrome::Placement::Inset;
    options.baseWheel = [this](QWheelEvent *event) {
        QAbstractScrollArea::wheelEvent(event);
        if (d_ptr->frameOverlay)
            detail::raiseAboveSiblings(
                d_ptr->frameOverlay, { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() });
    };
    options.syncRequest = [this] { syncVeloraScrollBars(); };
    d_ptr->chrome.install(std::move(options));

    auto *frame = new detail::DataGridFrameOverlay(this);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setAttribute(Qt::WA_NoSystemBackground);
    frame->setAutoFillBackground(false);
    frame->setFocusPolicy(Qt::NoFocus);
    d_ptr->frameOverlay.reset(this, frame);
    d_ptr->updateFrameMask();

    d_ptr->applyThemePalette();
    syncVeloraScrollBars();
}

DataGrid::~DataGrid()
{
    d_ptr->disconnectModelSignals();
    // The native bars outlive this class's part of the object; their range signals must not reach it.
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    QAbstractScrollArea::horizontalScrollBar()->disconnect(this);
}

velora::collections::SelectionMode DataGrid::selectionMode() const { return d_ptr->chrome.selectionMode(); }

void DataGrid::setSelectionMode(velora::collections::SelectionMode mode)
{
    if (d_ptr->chrome.setSelectionMode(mode))
        Q_EMIT selectionModeChanged();
}

QString DataGrid::placeholderText() const { return d_ptr->placeholderText; }

void DataGrid::setPlaceholderText(const QString &text)
{
    if (!d_ptr->setPlaceholderText(text))
        return;
    d_ptr->barBands->invalidate();
    d_ptr->updateAutomaticAccessibleDescription();
    Q_EMIT placeholderTextChanged();
}

bool DataGrid::isBorderVisible() const { return d_ptr->borderVisible; }

void DataGrid::setBorderVisible(bool visible)
{
    if (!d_ptr->setBorderVisible(visible))
        return;
    if (detail::DataGridFrameOverlay *frame = d_ptr->frameOverlay) {
        frame->setVisible(visible);
        frame->update();
    }
    Q_EMIT borderVisibleChanged();
}

bool DataGrid::isBackgroundVisible() const { return d_ptr->backgroundVisible; }

void DataGrid::setBackgroundVisible(bool visible)
{
    if (!d_ptr->setBackgroundVisible(visible))
        return;
    d_ptr->applyThemePalette();
    Q_EMIT backgroundVisibleChanged();
}

bool DataGrid::isScrollChainingEnabled() const { return d_ptr->chrome.isScrollChainingEnabled(); }

void DataGrid::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

bool DataGrid::isShowingPlaceholder() const
{
    if (d_ptr->placeholderText.isEmpty())
        return false;
    const QAbstractItemModel *m = model();
    return !m || m->rowCount() == 0 || m->columnCount() == 0;
}

scrolling::ScrollBar *DataGrid::verticalVeloraScrollBar() const { return d_ptr->chrome.verticalBar(); }
scrolling::ScrollBar *DataGrid::horizontalVeloraScrollBar() const { return d_ptr->chrome.horizontalBar(); }

void DataGrid::syncVeloraScrollBars()
{
    // The frame stays above the viewport and header; the bars the chrome places stay above the frame.
    if (d_ptr->frameOverlay)
        detail::raiseAboveSiblings(
            d_ptr->frameOverlay, { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() });
    d_ptr->chrome.sync();
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    d_ptr->disconnectModelSignals();
    const bool wasVisible = isVisible();
    QTableView::setModel(model);
    d_ptr->setHoveredRow(-1);
    if (wasVisible) {
        QTimer::singleShot(0, this, [this, guarded = QPointer<QAbstractItemModel>(model)] {
            d_ptr->announceModelReset(guarded);
        });
    }
    d_ptr->connectModelSignals(model);
    d_ptr->refreshModelPresentation();
}

void DataGrid::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (!detail::acceptsSelectionModel(this, selectionModel))
        return;
    QTableView::setSelectionModel(selectionModel);
    d_ptr->barBands->invalidate();
    viewport()->update();
}

void DataGrid::mouseMoveEvent(QMouseEvent *event)
{
    d_ptr->setHoveredRow(indexAt(event->position().toPoint()).row());
    QTableView::mouseMoveEvent(event);
}

void DataGrid::leaveEvent(QEvent *event)
{
    d_ptr->setHoveredRow(-1);
    QWidget::leaveEvent(event);
}

void DataGrid::wheelEvent(QWheelEvent *event) { d_ptr->chrome.handleWheel(event); }

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab leaves a control that keeps Tab for itself; the grid never does, but honours it alike.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool backwards
            = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        focusNextPrevChild(!backwards);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && editTriggers().testFlag(QAbstractItemView::EditKeyPressed)
        && currentIndex().isValid()) {
        if (edit(currentIndex(), QAbstractItemView::EditKeyPressed, event)) {
            event->accept();
            return;
        }
    }
    QAbstractItemView::keyPressEvent(event);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    d_ptr->barBands->invalidate();
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!forward && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The base view wraps from the last cell to the first and edits on, round and round; past either
    // end the edit is submitted and Tab goes on to the next control instead.
    const QModelIndex from = currentIndex();
    const QModelIndex to = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    const auto place = [this](const QModelIndex &index) {
        return std::pair(verticalHeader()->visualIndex(index.row()), horizontalHeader()->visualIndex(index.column()));
    };
    const bool pastEnd = !from.isValid() || !to.isValid() || to == from
        || (forward ? place(to) < place(from) : place(to) > place(from));
    if (!pastEnd) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    const QPointer<DataGrid> self(this);
    QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    if (self && hasFocus())
        focusNextPrevChild(forward);
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QWidget *vp = viewport();
    const QRect area = vp->rect();
    // What the bars' bands showed before a scroll step comes from the pixels kept there, moved by the step.
    const QRegion kept = d_ptr->barBands->serve(event->region());
    const QRegion cells = kept.isEmpty() ? event->region() : event->region() - kept;
    {
        QPainter painter(vp);
        d_ptr->paintSurface(painter, cells, area);
    }

    // A cell that meets the part left to the cells paints as it always does, also where kept pixels lay:
    // its text shows wherever the paint reaches it.
    d_ptr->exposedCells.arm(event->region());
    if (kept.isEmpty()) {
        QTableView::paintEvent(event);
    } else {
        QPaintEvent part(cells);
        QTableView::paintEvent(&part);
    }
    d_ptr->exposedCells.disarm();

    if (isShowingPlaceholder()) {
        QPainter painter(vp);
        d_ptr->paintPlaceholder(painter, area.adjusted(32, 32, -32, -32), Qt::AlignCenter | Qt::TextWordWrap);
    }

    d_ptr->barBands->keep(event->region());

    // Over the kept pixels, as the frame is: they keep the cells alone.
    if (d_ptr->showsCurrentItemFocus()) {
        QPainter painter(vp);
        d_ptr->paintCurrentItemFocus(painter);
    }

    // The frame overlay's mask leaves the viewport's share of the frame to this paint.
    if (d_ptr->borderVisible && d_ptr->frameOverlay) {
        QPainter painter(vp);
        painter.translate(-vp->pos());
        detail::paintDataGridFrame(painter, this, size(), event->region().translated(vp->pos()));
    }
}

void DataGridPrivate::updateFrameMask()
{
    detail::DataGridFrameOverlay *frame = frameOverlay;
    if (!frame)
        return;
    QRegion outside = QRegion(0, 0, q->width(), q->height()) - q->viewport()->geometry();
    // An empty region would lift the mask; one pixel outside the overlay shows none of it.
    if (outside.isEmpty())
        outside = QRegion(-1, -1, 1, 1);
    if (frame->mask() != outside)
        frame->setMask(outside);
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    d_ptr->updateFrameMask();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (detail::DataGridFrameOverlay *frame = d_ptr->frameOverlay) {
        frame->setGeometry(0, 0, width(), height());
        d_ptr->updateFrameMask();
    }
    syncVeloraScrollBars();
}

void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncVeloraScrollBars();
    // The base lays the sections out after the first show; the ranges it sets then arrive late.
    QTimer::singleShot(0, this, [this] { syncVeloraScrollBars(); });
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    if (dx == 0 && dy != 0 && verticalScrollMode() == QAbstractItemView::ScrollPerPixel && !showGrid()) {
        // What the base does for a vertical step, with the pixels moved beside the overlay bars, which
        // would otherwise make Qt repaint the whole viewport. The base, given no step, still cancels a
        // pending auto-scroll and flushes the pending dirty region.
        QTableView::scrollContentsBy(0, 0);
        verticalHeader()->setOffset(QAbstractScrollArea::verticalScrollBar()->value());
        detail::scrollViewport(
            viewport(), 0, dy, { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() }, true);
        d_ptr->barBands->noteScroll(0, dy);
    } else {
        d_ptr->barBands->invalidate();
        QTableView::scrollContentsBy(dx, dy);
    }
    // The moved pixels carried the viewport's share of the frame along; its corners stay put.
    if (d_ptr->borderVisible) {
        QWidget *vp = viewport();
        detail::repaintScrolledFrameCorners(
            vp, QRect(-vp->pos(), size()), detail::dataGridFrameCornerReach(this), dx, dy);
    }
    syncVeloraScrollBars();
}

/*
    QTableView's versions of these two add only accessibility events, and those name cells by a child
    index that this grid's accessible table, listing only what is in view, does not use. The grid
    raises its own and leaves the rest to QAbstractItemView.
*/
void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    d_ptr->barBands->invalidate();
    detail::notifyDataGridCurrentCell(this, current);
    QAbstractItemView::currentChanged(current, previous);
}

void DataGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    d_ptr->barBands->invalidate();
    detail::notifyDataGridSelection(this, selected, deselected);
    QAbstractItemView::selectionChanged(selected, deselected);
}

void DataGrid::onThemeUpdated()
{
    d_ptr->applyThemePalette();
    viewport()->update();
    for (QHeaderView *h : { static_cast<QHeaderView *>(horizontalHeader()), verticalHeader() }) {
        if (h)
            h->viewport()->update();
    }
    if (d_ptr->frameOverlay)
        d_ptr->frameOverlay->update();
}

} // namespace velora::collections
