/*
 * Shows a multiple choice over the rows of a model in a closed box and drives the drop-down that
 * edits it. The selection model holds the choice; the row numbers, count and texts kept beside it
 * are caches that refreshSelectionState() rebuilds when model, root, column or selection change. A
 * change travels from the selection model through handleSelectionChanged() to the outside signal,
 * then to the caches, the trigger, the popup and the accessibility events. Until an outside
 * selection model is set, the box works with one of its own. Slots may delete the box, which is
 * why many methods test a guard after an emit.
 */
#include "basicinput/MultiSelectComboBox.h"

#include "basicinput/MultiSelectComboBoxAccessibility_p.h"
#include "basicinput/MultiSelectComboBox_p.h"
#include "core/ScreenExtent_p.h"
#include "core/TextGrowth_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "textfields/LineEdit.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QSet>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <vector>

namespace velora::basicinput {

namespace {
// Joins the chosen texts both in the shown text and in joinedTextExceeds(), so what is measured is
// what is shown.
const QChar kJoiner(0x3001);
// Dynamic property that carries from a key or mouse press to open() whether the keyboard asked for
// the drop-down. open() reads it once and clears it.
const char kKeyboardFocusOnOpen[] = "veloraKeyboardFocusOnOpen";
} // namespace

MultiSelectComboBoxPrivate::MultiSelectComboBoxPrivate(MultiSelectComboBox *q)
    : q(q)
    , searchPlaceholderText(MultiSelectComboBox::tr("Search"))
{ }

// Collects the selected ranges whose parent is not the current root. clearSelection() and
// setSelectedRows() replace the whole selection, so they hand these ranges back in; without that,
// choices under other parents of a tree model would be lost.
QItemSelection MultiSelectComboBoxPrivate::foreignSelection() const
{
    QItemSelection foreign;
    if (!selectionModelRef)
        return foreign;
    const QModelIndex rootIndex = root();
    for (const QItemSelectionRange &range : selectionModelRef->selection()) {
        if (range.parent() != rootIndex)
            foreign.append(range);
    }
    return foreign;
}

// Visits the selected and selectable rows under the root in ascending order, each once even where
// ranges overlap. The first pass marks rows in a flag array, the second turns marked rows into
// indexes of modelColumn.
template <typename Visit>
void MultiSelectComboBoxPrivate::forEachSelectedInScope(Visit &&visit) const
{
    if (!modelRef || !selectionModelRef)
        return;
    // The rows selectedRows(modelColumn) would give under the root, found without the persistent index
    // per row that it builds: a range over every column selects its rows outright, other rows are asked.
    QAbstractItemModel *model = modelRef.data();
    const QModelIndex rootIndex = root();
    const int rowCount = model->rowCount(rootIndex);
    const int lastColumn = model->columnCount(rootIndex) - 1;
    // A modelColumn beyond the model's last column yields no rows, so the box then counts as
    // empty.
    if (rowCount <= 0 || modelColumn > lastColumn)
        return;
    std::vector<char> selected(size_t(rowCount), 0);
    for (const QItemSelectionRange &range : selectionModelRef->selection()) {
        if (range.parent() != rootIndex)
            continue;
        const bool wholeRows = range.left() <= 0 && range.right() >= lastColumn;
        // Ranges are clipped to the present row count, because the flag array is only that long: a
        // range 3-12 over ten rows marks 3-9.
        for (int row = std::max(0, range.top()); row <= std::min(range.bottom(), rowCount - 1); ++row) {
            if (selected[size_t(row)])
                continue;
            if (wholeRows || selectionModelRef->isRowSelected(row, rootIndex))
                selected[size_t(row)] = 1;
        }
    }
    // Rows selectAll() has just checked are not asked for their flags a second time.
    const bool knownApply = knownSelectable.model == model && knownSelectable.column == modelColumn
        && knownSelectable.root == rootIndex;
    // Rows and runs both ascend, so one cursor moving forward is enough. With runs 0-3 and 6-9,
    // row 6 skips the first run, which ends below it, and is accepted unasked; row 5 lies before
    // the run 6-9 and is asked through isSelectable(). If the runs belong to another model, root
    // or column, the end equals the start and each marked row is asked.
    auto known = knownSelectable.runs.cbegin();
    const auto knownEnd = knownApply ? knownSelectable.runs.cend() : known;
    for (int row = 0; row < rowCount; ++row) {
        if (!selected[size_t(row)])
            continue;
        while (known != knownEnd && known->second < row)
            ++known;
        const QModelIndex index = model->index(row, modelColumn, rootIndex);
        if ((known != knownEnd && known->first <= row) || q->isSelectable(index))
            visit(index);
    }
}

QString MultiSelectComboBoxPrivate::textOfRow(int row) const
{
    QAbstractItemModel *model = modelRef.data();
    return model ? model->index(row, modelColumn, root()).data(Qt::DisplayRole).toString() : QString();
}

// Reads the texts on first use after a refresh and serves the stored list until
// refreshSelectionState() drops it. The reference shows other contents after the next refresh, so
// copy the list if it must outlive one.
const QStringList &MultiSelectComboBoxPrivate::currentTexts() const
{
    if (selectedTextsPending) {
        QStringList texts;
        texts.reserve(qsizetype(selectedRowNumbers.size()));
        for (int row : selectedRowNumbers)
            texts.append(textOfRow(row));
        selectedTexts = texts;
        selectedTextsPending = false;
    }
    return selectedTexts;
}

// Rebuilds the caches from the selection model, then updates the trigger and a visible popup, and
// emits last, so slots find the box consistent. With notify false no accessibility event goes out,
// but selectedCountChanged() is still emitted when the number differs.
void MultiSelectComboBoxPrivate::refreshSelectionState(bool notify)
{
    const int oldCount = selectedCount;
    // Taken before the cache is dropped below, since the comparison needs the former state.
    const bool oldTextsKnown = !selectedTextsPending;
    const QStringList oldTexts = selectedTexts;
    std::vector<int> rows;
    forEachSelectedInScope([&rows](const QModelIndex &index) { rows.push_back(index.row()); });
    selectedRowNumbers = std::move(rows);
    selectedCount = int(selectedRowNumbers.size());
    // Reading every chosen text costs more than the rest of a change over very long selections; they
    // are read when first needed, and at once only when a change of them is to be announced.
    selectedTexts.clear();
    selectedTextsPending = selectedCount > 0;
    const bool announce = notify && detail::multiSelectAccessibilityListening();
    // If the old texts were never read there is nothing to compare with, and a change is assumed.
    // Otherwise currentTexts() fills the cache here, which works only because the pending flag and
    // row numbers were renewed above. Swapping one choice for another keeps the count but is still
    // noticed this way.
    const bool textsChanged = announce && (!oldTextsKnown || currentTexts() != oldTexts);
    q->refreshPresentation();
    // A closed drop-down is brought up to date when it opens; over long lists its select-all state
    // and filtered selection are not worth keeping current while nobody sees them.
    if (popupRef && (popupRef->isOpen() || popupRef->isVisible()))
        popupRef->syncSelectionFromOwner();
    const bool countChanged = selectedCount != oldCount;
    // The control may be gone after an emit; only a live one goes on.
    QPointer<MultiSelectComboBox> guard(q);
    if (countChanged)
        Q_EMIT q->selectedCountChanged(selectedCount);
    if (guard && textsChanged)
        detail::notifyMultiSelectComboBoxSelectionChanged(q);
}

void MultiSelectComboBoxPrivate::connectModelSignals()
{
    QAbstractItemModel *model = modelRef.data();
    if (!model)
        return;
    // Flags and row numbers may both have shifted, so the remembered selectable runs are dropped
    // before the recount; otherwise forEachSelectedInScope() could accept rows that can no longer
    // be chosen.
    auto refreshBoth = [this] {
        knownSelectable = {};
        refreshSelectionState(true);
        q->refreshPopup();
    };
    // The handles are kept so that disconnectModelSignals() cuts exactly these connections and
    // leaves others between the same two objects in place.
    modelConnections << QObject::connect(model, &QAbstractItemModel::dataChanged, q, refreshBoth)
                     << QObject::connect(model, &QAbstractItemModel::rowsInserted, q, refreshBoth)
                     << QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, refreshBoth)
                     << QObject::connect(model, &QAbstractItemModel::rowsMoved, q, refreshBoth)
                     << QObject::connect(model, &QAbstractItemModel::layoutChanged, q, refreshBoth)
                     << QObject::connect(model, &QAbstractItemModel::modelReset, q,
                            [this, refreshBoth] {
                                const bool hadRoot = rootPersistentIndex.isValid();
                                rootPersistentIndex = QPersistentModelIndex();
                                refreshBoth();
                                if (hadRoot)
                                    Q_EMIT q->rootModelIndexChanged(QModelIndex());
                            })
                     << QObject::connect(model, &QObject::destroyed, q, [this] { handleModelDestroyed(); });
}

void MultiSelectComboBoxPrivate::disconnectModelSignals()
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
}

void MultiSelectComboBoxPrivate::connectSelectionModelSignals()
{
    QItemSelectionModel *selection = selectionModelRef.data();
    if (!selection)
        return;
    selectionModelConnections << QObject::connect(selection, &QItemSelectionModel::selectionChanged, q,
                                     [this](const QItemSelection &selected, const QItemSelection &deselected) {
                                         handleSelectionChanged(selected, deselected);
                                     })
                              << QObject::connect(selection, &QObject::destroyed, q,
                                     [this] { handleSelectionModelDestroyed(); });
}

void MultiSelectComboBoxPrivate::disconnectSelectionModelSignals()
{
    for (const QMetaObject::Connection &connection : std::as_const(selectionModelConnections))
        QObject::disconnect(connection);
    selectionModelConnections.clear();
}

// Creates a selection model of the box's own for the current model, which may be null. The
// ownership flag decides later whether a replaced selection model is deleted or merely let go.
void MultiSelectComboBoxPrivate::installInternalSelectionModel()
{
    selectionModelRef = new QItemSelectionModel(modelRef.data(), q);
    ownsSelectionModel = true;
    connectSelectionModelSignals();
}

// Expects modelRef to hold the new model already, and leaves refreshing and emitting to the
// caller. An outside selection model is only released; the box's own goes through deleteLater(),
// so that a signal it may be delivering can finish first.
void MultiSelectComboBoxPrivate::replaceWithInternalSelectionModel()
{
    disconnectSelectionModelSignals();
    QPointer<QItemSelectionModel> old = selectionModelRef;
    const bool oldOwned = ownsSelectionModel;
    selectionModelRef.clear();
    ownsSelectionModel = false;
    installInternalSelectionModel();
    if (old && oldOwned)
        old->deleteLater();
}

// Passes the change on before the caches are rebuilt. In a slot of selectionChanged(),
// selectedCount() therefore still gives the old number, while selectedIndexes() reads the
// selection model and is already up to date.
void MultiSelectComboBoxPrivate::handleSelectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    QPointer<MultiSelectComboBox> guard(q);
    const QPointer<QAbstractItemModel> model(modelRef);
    const QPointer<QItemSelectionModel> selectionModel(selectionModelRef);
    Q_EMIT q->selectionChanged(selected, deselected);
    if (!guard)
        return;
    // A slot may have replaced or deleted the model or the selection model; the ranges then name rows
    // that no longer exist, and the replacement has already refreshed everything.
    if (!model || model != modelRef || !selectionModel || selectionModel != selectionModelRef)
        return;
    refreshSelectionState(true);
    if (!guard)
        return;
    // The list may have no model bound yet, in which case there are no rows to notify about.
    if (popupRef && popupRef->listView && popupRef->listView->model())
        popupRef->notifySourceSelectionChanged(selected, deselected);
}

void MultiSelectComboBoxPrivate::handleModelDestroyed()
{
    modelRef.clear();
    const bool hadRoot = rootPersistentIndex.isValid();
    rootPersistentIndex = QPersistentModelIndex();
    disconnectModelSignals();
    if (popupRef)
        popupRef->releaseBinding(true);
    // modelRef is already empty here, so the new selection model has no model and the refresh
    // below counts no rows.
    replaceWithInternalSelectionModel();
    q->close();
    refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(q);
    Q_EMIT q->modelChanged(nullptr);
    if (guard && hadRoot)
        Q_EMIT q->rootModelIndexChanged(QModelIndex());
    if (guard)
        Q_EMIT q->selectionModelChanged(selectionModelRef.data());
}

// Falls back to a selection model of the box's own on the same model, which starts with nothing
// selected. The old one is already being destroyed, so it is only forgotten and not deleted.
void MultiSelectComboBoxPrivate::handleSelectionModelDestroyed()
{
    selectionModelRef.clear();
    ownsSelectionModel = false;
    disconnectSelectionModelSignals();
    installInternalSelectionModel();
    refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(q);
    Q_EMIT q->selectionModelChanged(selectionModelRef.data());
    if (guard)
        q->refreshPopup();
}

// Builds the popup on first need and keeps it for later openings. openState follows the popup's
// signal and not the calls of open() and close(), so a closing that did not come through the box
// is noticed as well.
void MultiSelectComboBoxPrivate::ensurePopup()
{
    if (popupRef)
        return;
    popupRef = new MultiSelectComboBoxPopup(q);
    QObject::connect(popupRef.data(), &dialogs_flyouts::Popup::isOpenChanged, q, [this](bool open) {
        // A repeated signal with the same state ends here, so isOpenChanged() reports real changes
        // only.
        if (open == openState)
            return;
        openState = open;
        if (MultiSelectComboBoxTrigger *button = trigger)
            button->setOpen(open);
        QPointer<MultiSelectComboBox> guard(q);
        Q_EMIT q->isOpenChanged(open);
        if (guard)
            detail::notifyMultiSelectComboBoxOpenChanged(q);
    });
}

// Tells whether the chosen texts, joined as displayTextForWidth() would join them, are wider than
// the given width. Texts not yet read are fetched one by one without filling the cache, so a long
// selection is not read in full just to find that it does not fit.
bool MultiSelectComboBoxPrivate::joinedTextExceeds(const QFontMetricsF &metrics, double width) const
{
    // Over very long selections only the part that can still fit is read and measured: once a prefix
    // of the joined text is too wide the whole is too.
    QString prefix;
    double estimate = 0.0;
    const double separator = metrics.horizontalAdvance(kJoiner);
    const qsizetype count = qsizetype(selectedRowNumbers.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString text
            = selectedTextsPending ? textOfRow(selectedRowNumbers[size_t(i)]) : selectedTexts.value(i);
        if (i > 0) {
            prefix.append(kJoiner);
            estimate += separator;
        }
        prefix.append(text);
        estimate += metrics.horizontalAdvance(text);
        // The sum of single widths is a cheap gate; the growing prefix is measured as a whole only
        // once the sum passes the limit, because shaping can make the two differ. For width 100, a
        // separator of 10 and texts of 60, 30 and 40, the sum runs 60, 100, 150, so only the third
        // step measures the prefix.
        if (estimate > width && metrics.horizontalAdvance(prefix) > width)
            return true;
    }
    // Covers the case where the sum stayed within the limit but the joined text, measured as one,
    // does not. An empty selection measures an empty string.
    return metrics.horizontalAdvance(prefix) > width;
}

MultiSelectComboBox::MultiSelectComboBox(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<MultiSelectComboBoxPrivate>(this))
{
    detail::ensureMultiSelectComboBoxAccessibilityFactory();
    setObjectName(QStringLiteral("MultiSelectComboBox"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QWidget::setFont(themeFont(Typography::FontRole::Body).toQFont());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *trigger = new MultiSelectComboBoxTrigger(this);
    d_ptr->trigger = trigger;
    trigger->owner = this;
    trigger->setObjectName(QStringLiteral("MultiSelectComboBox.Trigger"));
    trigger->setAccessibleName(tr("Open options"));
    trigger->setText(QString());
    trigger->setVeloraStyle(Button::Standard);
    trigger->setVeloraSize(Button::StandardSize);
    // The trigger refuses focus, so keys reach the keyPressEvent() of the box. In return the box
    // has to repaint the trigger when its own focus changes.
    trigger->setFocusPolicy(Qt::NoFocus);
    trigger->setFocusVisual(false);
    trigger->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    trigger->setFixedHeight(sizeHint().height());
    trigger->setFont(font());
    layout->addWidget(trigger);
    // Comes before clicked(), which opens the drop-down: the opening is marked as not from the
    // keyboard, and the box has the focus by the time open() asks for it.
    connect(trigger, &QAbstractButton::pressed, this, [this] {
        if (!isEnabled())
            return;
        setProperty(kKeyboardFocusOnOpen, false);
        setFocus(Qt::MouseFocusReason);
    });
    connect(trigger, &QAbstractButton::clicked, this, [this] { togglePopupFromTrigger(); });

    // Gives selectionModel() something to return even before a model is set. The refresh after it
    // passes false, as there is no change to announce yet.
    d_ptr->installInternalSelectionModel();
    d_ptr->refreshSelectionState(false);
}

// The connections are cut first, so that destroying a selection model which is a child of the box
// does not call back into a box that is going away. The popup is deleted here while d_ptr still
// exists; if there is none, deleting null does nothing.
MultiSelectComboBox::~MultiSelectComboBox()
{
    d_ptr->disconnectModelSignals();
    d_ptr->disconnectSelectionModelSignals();
    delete d_ptr->popupRef.data();
}

QAbstractItemModel *MultiSelectComboBox::model() const
{
    return d_ptr->modelRef.data();
}

// Closes the popup and releases its binding while the old model is still in place, then swaps the
// model and settles the selection model before modelChanged() goes out, so its slots see matching
// parts. The box does not take ownership of the model.
void MultiSelectComboBox::setModel(QAbstractItemModel *model)
{
    if (model == d_ptr->modelRef.data())
        return;
    close();
    if (d_ptr->popupRef)
        d_ptr->popupRef->releaseBinding(false);
    d_ptr->disconnectModelSignals();
    // The root belongs to the old model and is reset here without setRootModelIndex(). Its signal
    // follows further down only if there was a root to lose.
    const bool hadRoot = d_ptr->rootPersistentIndex.isValid();
    d_ptr->rootPersistentIndex = QPersistentModelIndex();
    d_ptr->modelRef = model;
    d_ptr->connectModelSignals();

    bool replaced = false;
    // An outside selection model stays only if it already works on the new model, which a caller
    // can arrange with QItemSelectionModel::setModel() beforehand. One still on the old model, and
    // the box's own, give way to a fresh internal one, so the former choice does not carry over.
    if (!(d_ptr->selectionModelRef && !d_ptr->ownsSelectionModel
            && d_ptr->selectionModelRef->model() == model)) {
        d_ptr->replaceWithInternalSelectionModel();
        replaced = true;
    }
    d_ptr->refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT modelChanged(model);
    if (guard && hadRoot)
        Q_EMIT rootModelIndexChanged(QModelIndex());
    if (guard && replaced)
        Q_EMIT selectionModelChanged(d_ptr->selectionModelRef.data());
    if (guard)
        refreshPopup();
}

QItemSelectionModel *MultiSelectComboBox::selectionModel() const
{
    return d_ptr->selectionModelRef.data();
}

// Takes only a selection model of the current model and silently ignores others, so setModel() has
// to come first. Null returns the box to a selection model of its own and does nothing if it
// already has that. An outside one stays the property of the caller.
void MultiSelectComboBox::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (selectionModel && selectionModel->model() != d_ptr->modelRef.data())
        return;
    if (selectionModel == d_ptr->selectionModelRef.data())
        return;
    if (!selectionModel && (d_ptr->ownsSelectionModel || !d_ptr->selectionModelRef))
        return;
    if (selectionModel) {
        d_ptr->disconnectSelectionModelSignals();
        QPointer<QItemSelectionModel> old = d_ptr->selectionModelRef;
        const bool oldOwned = d_ptr->ownsSelectionModel;
        d_ptr->selectionModelRef = selectionModel;
        d_ptr->ownsSelectionModel = false;
        d_ptr->connectSelectionModelSignals();
        if (old && oldOwned)
            old->deleteLater();
    } else {
        d_ptr->replaceWithInternalSelectionModel();
    }
    d_ptr->refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT selectionModelChanged(d_ptr->selectionModelRef.data());
    if (guard)
        refreshPopup();
}

int MultiSelectComboBox::modelColumn() const
{
    return d_ptr->modelColumn;
}

// Negative columns are ignored, while columns past the last are stored as they are. The recount is
// needed although the selection is untouched: selectability is asked in this column, so the count
// may differ.
void MultiSelectComboBox::setModelColumn(int column)
{
    if (column < 0 || column == d_ptr->modelColumn)
        return;
    d_ptr->modelColumn = column;
    d_ptr->refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT modelColumnChanged(column);
    if (guard)
        refreshPopup();
}

QModelIndex MultiSelectComboBox::rootModelIndex() const
{
    return d_ptr->root();
}

// An invalid index means the top level and is accepted; an index of another model is ignored. The
// root is held as a persistent index, so it follows rows inserted or removed above it. Selections
// under the former root stay in the selection model and merely drop out of the count.
void MultiSelectComboBox::setRootModelIndex(const QModelIndex &index)
{
    if (index.isValid() && index.model() != d_ptr->modelRef.data())
        return;
    if (QPersistentModelIndex(index) == d_ptr->rootPersistentIndex)
        return;
    d_ptr->rootPersistentIndex = QPersistentModelIndex(index);
    d_ptr->refreshSelectionState(true);
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT rootModelIndexChanged(d_ptr->root());
    if (guard)
        refreshPopup();
}

QString MultiSelectComboBox::placeholderText() const
{
    return d_ptr->placeholderText;
}

void MultiSelectComboBox::setPlaceholderText(const QString &text)
{
    if (text == d_ptr->placeholderText)
        return;
    d_ptr->placeholderText = text;
    refreshPresentation();
    // Without a name of its own the box is known by its placeholder.
    if (accessibleName().isEmpty())
        accessibility::detail::notifyValueAccessibilityText(this, QAccessible::NameChanged);
    Q_EMIT placeholderTextChanged(text);
}

bool MultiSelectComboBox::isSearchEnabled() const
{
    return d_ptr->searchEnabled;
}

// Like the other popup settings, this emits first and then refreshes. While the drop-down is
// closed the refresh does nothing, as open() applies the stored values anyway.
void MultiSelectComboBox::setSearchEnabled(bool enabled)
{
    if (enabled == d_ptr->searchEnabled)
        return;
    d_ptr->searchEnabled = enabled;
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT searchEnabledChanged(enabled);
    if (guard)
        refreshPopup();
}

QString MultiSelectComboBox::searchPlaceholderText() const
{
    return d_ptr->searchPlaceholderText;
}

void MultiSelectComboBox::setSearchPlaceholderText(const QString &text)
{
    if (text == d_ptr->searchPlaceholderText)
        return;
    d_ptr->searchPlaceholderText = text;
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT searchPlaceholderTextChanged(text);
    if (guard)
        refreshPopup();
}

bool MultiSelectComboBox::isSelectAllVisible() const
{
    return d_ptr->selectAllVisible;
}

void MultiSelectComboBox::setSelectAllVisible(bool visible)
{
    if (visible == d_ptr->selectAllVisible)
        return;
    d_ptr->selectAllVisible = visible;
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT selectAllVisibleChanged(visible);
    if (guard)
        refreshPopup();
}

int MultiSelectComboBox::maximumVisibleItems() const
{
    return d_ptr->maximumVisibleItems;
}

void MultiSelectComboBox::setMaximumVisibleItems(int count)
{
    // Bounded before the comparison, so a request that ends up at the present value emits nothing.
    count = velora::detail::boundedPartCount(count, 1);
    if (count == d_ptr->maximumVisibleItems)
        return;
    d_ptr->maximumVisibleItems = count;
    QPointer<MultiSelectComboBox> guard(this);
    Q_EMIT maximumVisibleItemsChanged(count);
    if (guard)
        refreshPopup();
}

bool MultiSelectComboBox::isOpen() const
{
    return d_ptr->openState;
}

int MultiSelectComboBox::selectedCount() const
{
    return d_ptr->selectedCount;
}

QList<QModelIndex> MultiSelectComboBox::selectedIndexes() const
{
    QList<QModelIndex> result;
    d_ptr->forEachSelectedInScope([&result](const QModelIndex &index) { result.append(index); });
    return result;
}

QList<int> MultiSelectComboBox::selectedRows() const
{
    QList<int> rows;
    const QList<QModelIndex> indexes = selectedIndexes();
    rows.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    return rows;
}

// The row counts from the root. A row that is selected but disabled or not selectable gives false,
// in line with what forEachSelectedInScope() leaves out.
bool MultiSelectComboBox::isRowSelected(int row) const
{
    const QModelIndex index = sourceIndexForRow(row);
    return index.isValid() && d_ptr->selectionModelRef && d_ptr->selectionModelRef->isSelected(index)
        && isSelectable(index);
}

// A row outside the root's range, or a box without a model, gives an invalid index. Callers may
// rely on that and need no range check of their own.
QModelIndex MultiSelectComboBox::sourceIndexForRow(int row) const
{
    QAbstractItemModel *model = d_ptr->modelRef.data();
    if (!model || row < 0 || row >= model->rowCount(d_ptr->root()))
        return {};
    return model->index(row, d_ptr->modelColumn, d_ptr->root());
}

// An invalid index is refused through its null model, so results of sourceIndexForRow() can be
// passed in unchecked. The separate null test matters when the box has no model either, since both
// sides of the first comparison are then null.
bool MultiSelectComboBox::isSelectable(const QModelIndex &index) const
{
    if (index.model() != d_ptr->modelRef.data() || !index.model() || index.row() < 0 || index.column() < 0)
        return false;
    const Qt::ItemFlags flags = index.flags();
    return flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled);
}

// Adds the given rows to the selection or takes them out, leaving other rows as they are. Indexes
// that are invalid, foreign to the model or not selectable are skipped.
void MultiSelectComboBox::setRowsSelected(const QList<QModelIndex> &indexes, bool selected)
{
    if (!d_ptr->selectionModelRef)
        return;
    // Neighbouring rows share one range: the same selection as one range per index, but select() and
    // selectedRows() stay fast over very long lists.
    QItemSelection selection;
    QModelIndex first;
    QModelIndex last;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || !isSelectable(index))
            continue;
        // Only a row directly after the last one extends a run, so the order of the list matters
        // for the number of ranges: 2, 3, 4, 7 gives 2-4 and 7, while 4, 3, 2 gives three ranges.
        // The selection is the same either way.
        if (last.isValid() && index.row() == last.row() + 1 && index.column() == last.column()
            && index.parent() == last.parent()) {
            last = index;
            continue;
        }
        if (first.isValid())
            selection.append(QItemSelectionRange(first, last));
        first = last = index;
    }
    if (first.isValid())
        selection.append(QItemSelectionRange(first, last));
    if (selection.isEmpty())
        return;
    d_ptr->selectionModelRef->select(selection,
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

// Adds to the selection without clearing, so ranges under other parents stay. The whole list under
// the root is meant, whatever the popup has filtered.
void MultiSelectComboBox::selectAll()
{
    if (!d_ptr->selectionModelRef || !d_ptr->modelRef)
        return;
    // The same runs of neighbouring selectable rows that setRowsSelected() would build, found in one pass.
    QAbstractItemModel *model = d_ptr->modelRef.data();
    const QModelIndex rootIndex = d_ptr->root();
    const int rows = model->rowCount(rootIndex);
    QItemSelection selection;
    MultiSelectComboBoxPrivate::KnownSelectable known { model, rootIndex, d_ptr->modelColumn, {} };
    int runStart = -1;
    // Runs one step past the last row, where selectable is false, so that a run reaching the end
    // is closed too. With five rows and row 2 disabled, the runs are 0-1, closed at row 2, and
    // 3-4, closed at row 5.
    for (int row = 0; row <= rows; ++row) {
        const bool selectable = row < rows && isSelectable(model->index(row, d_ptr->modelColumn, rootIndex));
        if (selectable && runStart < 0) {
            runStart = row;
        } else if (!selectable && runStart >= 0) {
            selection.append(QItemSelectionRange(model->index(runStart, d_ptr->modelColumn, rootIndex),
                model->index(row - 1, d_ptr->modelColumn, rootIndex)));
            known.runs.emplace_back(runStart, row - 1);
            runStart = -1;
        }
    }
    if (selection.isEmpty())
        return;
    // Must be in place before select(), whose signal leads back through refreshSelectionState() to
    // forEachSelectedInScope(). It is emptied afterwards, because the rows' flags may change at a
    // later time.
    d_ptr->knownSelectable = std::move(known);
    const QPointer<MultiSelectComboBox> guard(this);
    d_ptr->selectionModelRef->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (guard)
        d_ptr->knownSelectable = {};
}

void MultiSelectComboBox::clearSelection()
{
    if (!d_ptr->selectionModelRef)
        return;
    // Ranges under other parents are handed back exactly as they are (cells included); no Rows flag,
    // which would widen them.
    d_ptr->selectionModelRef->select(d_ptr->foreignSelection(), QItemSelectionModel::ClearAndSelect);
}

// Replaces the choice under the root and keeps selections under other parents. Duplicates, numbers
// out of range and rows that cannot be selected are dropped: 3, 3, 99 over ten rows selects row 3
// alone. An empty list clears the choice.
void MultiSelectComboBox::setSelectedRows(const QList<int> &rows)
{
    if (!d_ptr->selectionModelRef || !d_ptr->modelRef)
        return;
    QItemSelection selection = d_ptr->foreignSelection();
    const int lastColumn = d_ptr->modelRef->columnCount(d_ptr->root()) - 1;
    QSet<int> seen;
    for (int row : rows) {
        if (seen.contains(row))
            continue;
        seen.insert(row);
        const QModelIndex index = sourceIndexForRow(row);
        if (!isSelectable(index))
            continue;
        // Whole rows spelled out, because the foreign ranges must not be widened to rows.
        selection.append(QItemSelectionRange(d_ptr->modelRef->index(row, 0, d_ptr->root()),
            d_ptr->modelRef->index(row, lastColumn, d_ptr->root())));
    }
    QPointer<QItemSelectionModel> selectionModel = d_ptr->selectionModelRef;
    // Clearing and selecting in a single call makes the selection model report one change, with no
    // empty state in between.
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    if (selectionModel && !rows.isEmpty()) {
        // Moves the current index only; NoUpdate leaves the selection as it is. The first number
        // given decides, so if that one is out of range the current index stays where it was.
        const QModelIndex current = sourceIndexForRow(rows.first());
        if (current.isValid())
            selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
}

// Chooses the longest form that fits: the placeholder when nothing is chosen, the joined texts
// when they fit into the width, and otherwise the count. Three texts that are too wide together
// become "3 selected", with %n also picking the plural form of a translation.
QString MultiSelectComboBox::displayTextForWidth(int width) const
{
    if (d_ptr->selectedCount <= 0)
        return d_ptr->placeholderText;
    if (d_ptr->joinedTextExceeds(QFontMetricsF(font()), width))
        return tr("%n selected", nullptr, d_ptr->selectedCount);
    return d_ptr->currentTexts().join(kJoiner);
}

// Gives the full list even where the box shows just a count, and an empty string, not the
// placeholder, when nothing is chosen.
QString MultiSelectComboBox::accessibleValueText() const
{
    return d_ptr->currentTexts().join(kJoiner);
}

QObject *MultiSelectComboBox::accessibilityController() const
{
    if (d_ptr->popupRef && d_ptr->popupRef->isOpen())
        return d_ptr->popupRef->listView;
    return nullptr;
}

// Gives access to QWidget::focusNextPrevChild(), which is protected.
void MultiSelectComboBox::advanceFocus(bool next)
{
    focusNextPrevChild(next);
}

// Shared by clicks and keys. A set suppressNextToggle uses up one call and changes nothing else.
// Both branches that do not open also clear the keyboard mark, which would otherwise survive into
// a later open() called from code.
void MultiSelectComboBox::togglePopupFromTrigger()
{
    if (d_ptr->suppressNextToggle) {
        d_ptr->suppressNextToggle = false;
        setProperty(kKeyboardFocusOnOpen, QVariant());
        return;
    }
    if (!d_ptr->openState) {
        open();
    } else {
        setProperty(kKeyboardFocusOnOpen, QVariant());
        close();
    }
}

// Applies the stored settings to a drop-down that is already open. open() makes the same calls
// before showing, so a setting added here has to be added there as well.
void MultiSelectComboBox::refreshPopup()
{
    MultiSelectComboBoxPopup *popup = d_ptr->popupRef.data();
    if (!popup || !popup->isOpen())
        return;
    const Qt::LayoutDirection direction = layoutDirection();
    popup->setLayoutDirection(direction);
    popup->searchField->setLayoutDirection(direction);
    popup->selectAllBox->setLayoutDirection(direction);
    popup->listView->setLayoutDirection(direction);
    popup->searchField->setVisible(d_ptr->searchEnabled);
    popup->searchField->setPlaceholderText(d_ptr->searchPlaceholderText);
    popup->selectAllBox->setVisible(d_ptr->selectAllVisible);
    popup->selectAllBox->setText(tr("Select all"));
    popup->rebuildModelBinding();
    popup->updateListPlaceholder();
    popup->syncSelectionFromOwner();
    popup->updatePopupGeometry();
    popup->setAnchor(this);
}

void MultiSelectComboBox::refreshPresentation()
{
    if (d_ptr->trigger)
        d_ptr->trigger->update();
    updateGeometry();
}

// Prepares the popup, shows it and places the focus; a disabled box does nothing. Calling it while
// the popup is open refreshes and raises it and sets the focus anew.
void MultiSelectComboBox::open()
{
    if (!isEnabled())
        return;
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);
    d_ptr->ensurePopup();
    MultiSelectComboBoxPopup *popup = d_ptr->popupRef.data();
    const bool wasOpen = popup->isOpen();
    // The middle of a refresh, run here also while the popup is still closed.
    const Qt::LayoutDirection direction = layoutDirection();
    popup->setLayoutDirection(direction);
    popup->searchField->setLayoutDirection(direction);
    popup->selectAllBox->setLayoutDirection(direction);
    popup->listView->setLayoutDirection(direction);
    popup->searchField->setVisible(d_ptr->searchEnabled);
    popup->searchField->setPlaceholderText(d_ptr->searchPlaceholderText);
    popup->selectAllBox->setVisible(d_ptr->selectAllVisible);
    popup->selectAllBox->setText(tr("Select all"));
    popup->rebuildModelBinding();
    popup->updateListPlaceholder();
    popup->syncSelectionFromOwner();
    popup->updatePopupGeometry();
    popup->setAnchor(this);
    const QPointer<MultiSelectComboBox> self(this);
    if (wasOpen) {
        // updatePopupGeometry() has already moved an open popup into place.
        popup->raise();
    } else {
        // Opening emits isOpenChanged, whose slot may delete the box and the popup with it.
        popup->showAt(this);
        if (!self)
            return;
        // Fetched again, because a slot may have removed the popup while the box itself lived on;
        // popupRef is then null and the test below ends the call.
        popup = d_ptr->popupRef.data();
    }
    // When open() is called from code the property is unset and reads as false. It is cleared at
    // once, so the next opening does not inherit it.
    const bool keyboard = property(kKeyboardFocusOnOpen).toBool();
    setProperty(kKeyboardFocusOnOpen, QVariant());
    if (!popup || !popup->listView)
        return;
    popup->setKeyboardFocusVisible(keyboard);
    if (d_ptr->searchEnabled)
        popup->searchField->setFocus(Qt::PopupFocusReason);
    else
        popup->focusFirstListRow(keyboard);
}

// Does nothing before the first opening. openState is not touched here; it changes when the popup
// reports that it has closed.
void MultiSelectComboBox::close()
{
    if (d_ptr->popupRef)
        d_ptr->popupRef->close();
}

void MultiSelectComboBox::setIsOpen(bool open)
{
    if (open)
        this->open();
    else
        close();
}

// Base size of both hints, passed through the growth helpers for the Body font role. The hints
// share the base height of 32 and differ in width, 240 against 120, so a layout can narrow the box
// but not flatten it.
QSize multiSelectExtent(const VeloraElement &element, int width)
{
    return QSize(velora::detail::grownWidth(width, element, Typography::FontRole::Body),
        velora::detail::grownHeight(32, element, Typography::FontRole::Body));
}

QSize MultiSelectComboBox::sizeHint() const
{
    return multiSelectExtent(*this, 240);
}

QSize MultiSelectComboBox::minimumSizeHint() const
{
    return multiSelectExtent(*this, 120);
}

void MultiSelectComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the keypad carries the keypad modifier and would fail the test for no modifiers if
    // it were not masked out.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // For Down only the Alt flag is tested, so further modifiers do no harm. The other keys count
    // only without modifiers, which leaves combinations such as Ctrl+Return to the base class.
    const bool opener = (key == Qt::Key_Down && modifiers.testFlag(Qt::AltModifier))
        || (modifiers == Qt::NoModifier
            && (key == Qt::Key_F4 || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space));
    if (isEnabled() && opener) {
        // Has to be set before the toggle, because open() reads it. If the toggle closes the popup
        // instead, it clears the mark itself.
        setProperty(kKeyboardFocusOnOpen, true);
        togglePopupFromTrigger();
        event->accept();
        return;
    }
    // Escape is used up only while the drop-down is open. Otherwise it goes on to QWidget, which
    // ignores it, so a dialog around the box can still close on it.
    if (key == Qt::Key_Escape && d_ptr->openState) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MultiSelectComboBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (MultiSelectComboBoxTrigger *trigger = d_ptr->trigger)
        trigger->update();
}

void MultiSelectComboBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (MultiSelectComboBoxTrigger *trigger = d_ptr->trigger)
        trigger->update();
}

void MultiSelectComboBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    // The select-all label comes from tr(), so an open popup has to be given it again in the new
    // language.
    case QEvent::LanguageChange:
        refreshPresentation();
        refreshPopup();
        break;
    case QEvent::LayoutDirectionChange:
        if (d_ptr->trigger)
            d_ptr->trigger->update();
        refreshPopup();
        break;
    case QEvent::EnabledChange:
        if (d_ptr->trigger)
            d_ptr->trigger->update();
        // open() refuses a disabled box but does not end an opening already under way, so that is
        // done here.
        if (!isEnabled())
            close();
        break;
    default:
        break;
    }
}

// The box's font is set first, because the trigger copies it. The tests of d_ptr let this run also
// while there is no private part. The trigger's height is fixed and has to be set again from the
// size hint, as it would not follow a larger font by itself.
void MultiSelectComboBox::onThemeUpdated()
{
    QWidget::setFont(themeFont(Typography::FontRole::Body).toQFont());
    if (MultiSelectComboBoxTrigger *trigger = d_ptr ? d_ptr->trigger.get() : nullptr) {
        trigger->setFont(font());
        trigger->setFixedHeight(sizeHint().height());
        trigger->onThemeUpdated();
        trigger->update();
    }
    if (d_ptr && d_ptr->popupRef)
        d_ptr->popupRef->onThemeUpdated();
    update();
}

} // namespace velora::basicinput
