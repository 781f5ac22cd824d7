/*
 * Stacks expanders in a vertical layout, can limit them to one expanded at a time, and moves focus
 * between their headers by key. Each item has a record here, an entry in the hosted-widgets helper
 * for ownership, and a place in the layout; insertion and release keep the three in step.
 * Expansion signals pass through handleExpansionChanged(), which collapses the others before
 * reporting. Slots may delete the accordion or its items at any signal, so the code holds guards
 * across emissions and looks indexes up again where it needs them.
 */
#include "layout/Accordion.h"

#include "core/EnumMember_p.h"
#include "core/HostedWidgets_p.h"
#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "layout/Expander.h"
#include "layout/Expander_p.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace velora::layout {

namespace {

// Ties an item's address to a guarded pointer and its signal connection.
struct ItemRecord
{
    // Kept after the expander is gone, to find the record while it is being destroyed.
    Expander *expander = nullptr;
    // Turns null when the expander is destroyed; use this one to call into the item and the raw
    // pointer only to compare.
    QPointer<Expander> guarded;
    QMetaObject::Connection expansionConnection;
};

} // namespace

class AccordionPrivate
{
public:
    explicit AccordionPrivate(Accordion *q)
        : q(q)
        , hosted(q, [this](QObject *expander, velora::detail::HostedWidgets::Departure departure) {
            handleExpanderDeparted(expander, departure);
        })
    {
    }

    int indexOfRaw(const Expander *expander) const;
    /// Collapses every expanded item but @p keep (the first expanded one when null). Returns false when
    /// a slot deleted the accordion meanwhile.
    bool enforceSingleExpansion(Expander *keep);
    Expander *releaseItem(int index, bool deleteOwned, bool giveBackReparented, bool emitSignals);
    void handleExpansionChanged(Expander *expander, bool expanded);
    /// An expander another parent took (removed as if taken) or that was deleted.
    void handleExpanderDeparted(QObject *expander, velora::detail::HostedWidgets::Departure departure);
    bool tryFocusHeader(int index);
    bool focusHeaderAt(int index);
    bool focusRelativeHeader(int index, int step);

    Accordion *const q;
    QVBoxLayout *layout = nullptr;
    // In the same order as the widgets in the layout. Declared before hosted, so it is destroyed
    // after it and stays available to the departure callback.
    QList<ItemRecord> records;
    /// The items' ownership and former parents.
    velora::detail::HostedWidgets hosted;
    Accordion::ExpansionMode mode = Accordion::ExpansionMode::Single;
    // True while the other items are being collapsed, so that expansion signals from that work do
    // not start another round.
    bool enforcing = false;
};

// Compares addresses only and does not dereference either pointer, so it also works for an
// expander that is being destroyed.
int AccordionPrivate::indexOfRaw(const Expander *expander) const
{
    if (!expander)
        return -1;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).expander == expander)
            return int(i);
    }
    return -1;
}

bool AccordionPrivate::enforceSingleExpansion(Expander *keep)
{
    if (enforcing || mode == Accordion::ExpansionMode::Multiple)
        return true;
    if (!keep) {
        for (const ItemRecord &record : std::as_const(records)) {
            if (record.guarded && record.guarded->isExpanded()) {
                keep = record.guarded.data();
                break;
            }
        }
    }
    // A snapshot, because each collapse emits signals whose slots may add or remove records while
    // the loop runs.
    QList<QPointer<Expander>> others;
    for (const ItemRecord &record : std::as_const(records)) {
        if (record.guarded && record.guarded != keep && record.guarded->isExpanded())
            others.append(record.guarded);
    }

    const QPointer<Accordion> guard(q);
    enforcing = true;
    for (const QPointer<Expander> &other : std::as_const(others)) {
        if (other && other->isExpanded())
            other->setExpanded(false);
        // The private object died with the accordion, so even the flag must not be reset.
        if (!guard)
            return false;
    }
    enforcing = false;
    return true;
}

// Takes an item out of all bookkeeping, then disposes of it by ownership: an owned item is deleted
// or left to the caller, others are detached or handed back to their former parent. Returns null
// when the expander is gone or was deleted here.
Expander *AccordionPrivate::releaseItem(
    int index, bool deleteOwned, bool giveBackReparented, bool emitSignals)
{
    // The record goes first, so a departure report caused by the reparenting below finds nothing
    // and cannot announce the removal twice.
    const ItemRecord record = records.takeAt(index);
    QObject::disconnect(record.expansionConnection);
    // Ownership and former parent are read before forget() drops the helper's entry.
    const WidgetOwnership ownership = hosted.ownership(record.expander);
    const QPointer<QWidget> previousParent = hosted.formerParent(record.expander);
    Expander *expander = hosted.forget(record.guarded.data()) ? record.guarded.data() : nullptr;

    if (!expander) {
        q->updateGeometry();
        if (emitSignals) {
            const QPointer<Accordion> guard(q);
            Q_EMIT q->countChanged(int(records.size()));
            if (guard)
                Q_EMIT q->itemRemoved(index, nullptr);
        }
        return nullptr;
    }

    if (QWidget *header = detail::expanderHeader(expander))
        header->removeEventFilter(q);
    layout->removeWidget(expander);
    expander->hide();
    q->updateGeometry();
    if (emitSignals) {
        const QPointer<Accordion> guard(q);
        Q_EMIT q->countChanged(int(records.size()));
        if (guard)
            Q_EMIT q->itemRemoved(index, expander);
        // A slot may have deleted the expander, directly or together with the accordion that is
        // still its parent.
        if (!record.guarded)
            return nullptr;
    }

    // Only the record's copy is used from here on: a slot above may have deleted the accordion.
    if (ownership == WidgetOwnership::Owned) {
        if (deleteOwned) {
            delete expander;
            return nullptr;
        }
        // Still a child of the accordion at this point; in the destructor this is what lets
        // QWidget delete owned items along with the other children.
        return expander;
    }
    const bool giveBack = ownership == WidgetOwnership::Reparented && giveBackReparented;
    // The former parent is held through a guarded pointer, so if it has died the expander ends up
    // without a parent.
    expander->setParent(giveBack ? previousParent.data() : nullptr);
    return expander;
}

// With item 0 open, expanding item 1 reports (0, false) and then (1, true). The index is looked up
// again after the collapses, since their slots may have moved or removed items.
void AccordionPrivate::handleExpansionChanged(Expander *expander, bool expanded)
{
    if (indexOfRaw(expander) < 0)
        return;
    if (expanded && mode == Accordion::ExpansionMode::Single && !enforcing) {
        if (!enforceSingleExpansion(expander))
            return;
    }
    // The collapses above were reported first; the expansion that caused them comes last.
    const int index = indexOfRaw(expander);
    if (index >= 0)
        Q_EMIT q->itemExpansionChanged(index, expanded);
}

void AccordionPrivate::handleExpanderDeparted(
    QObject *expander, velora::detail::HostedWidgets::Departure departure)
{
    // Found by address: a deleted expander is no longer one, and is not cast back to one.
    const auto found = std::find_if(records.cbegin(), records.cend(), [expander](const ItemRecord &record) {
        return static_cast<const void *>(record.expander) == static_cast<const void *>(expander);
    });
    if (found == records.cend())
        return;
    const int index = int(found - records.cbegin());
    const ItemRecord record = records.takeAt(index);
    QObject::disconnect(record.expansionConnection);
    // Unlike releaseItem(), this neither hides nor reparents the expander, which belongs to its
    // new parent or is being destroyed.
    q->updateGeometry();
    const QPointer<Accordion> guard(q);
    Q_EMIT q->countChanged(int(records.size()));
    // Taken by another parent it is removed as if taken; deleted, its removal has no item to name.
    if (departure != velora::detail::HostedWidgets::Departure::Moved || !guard)
        return;
    // The layout let go of it already; the accordion's own filter on its header goes too.
    if (QWidget *header = detail::expanderHeader(record.expander))
        header->removeEventFilter(q);
    Q_EMIT q->itemRemoved(index, record.expander);
}

bool AccordionPrivate::tryFocusHeader(int index)
{
    Expander *expander = records.at(index).guarded.data();
    // A hidden or disabled item is refused, which makes the callers move on to the next candidate.
    if (!expander || !expander->isVisible() || !expander->isEnabled())
        return false;
    QWidget *header = detail::expanderHeader(expander);
    if (!header || !header->isEnabled())
        return false;
    header->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool AccordionPrivate::focusHeaderAt(int index)
{
    const int count = int(records.size());
    if (count == 0)
        return false;
    // Searches inwards from the end asked for: with three items, Home tries 0, 1, 2 and End tries
    // 2, 1, 0. A single item is tried once, as the next position is -1.
    const int step = index < count - 1 ? 1 : -1;
    int position = qBound(0, index, count - 1);
    for (int tries = 0; tries < count && position >= 0 && position < count; ++tries, position += step) {
        if (tryFocusHeader(position))
            return true;
    }
    return false;
}

bool AccordionPrivate::focusRelativeHeader(int index, int step)
{
    const int count = int(records.size());
    if (count <= 1)
        return false;
    int position = index;
    for (int tries = 0; tries < count - 1; ++tries) {
        // Wraps at both ends. C++ keeps the sign of a remainder, so the count is added: going up
        // from 0 of 3 gives (-1 + 3) % 3 = 2. With count - 1 tries the starting header is not
        // tried again.
        position = ((position + step) % count + count) % count;
        if (tryFocusHeader(position))
            return true;
    }
    return false;
}

Accordion::Accordion(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<AccordionPrivate>(this))
{
    static const int metaTypeId
        = qRegisterMetaType<ExpansionMode>("velora::layout::Accordion::ExpansionMode");
    Q_UNUSED(metaTypeId);
    d_ptr->layout = new QVBoxLayout(this);
    setObjectName(QStringLiteral("veloraAccordion"));
    // The fixed vertical policy pins the height to sizeHint(), which follows the layout's content.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d_ptr->layout->setContentsMargins(0, 0, 0, 0);
    d_ptr->layout->setSpacing(themeSpacing().gap.tight);
    // The accordion's minimum follows its expanders' fixed heights as they animate.
    d_ptr->layout->setSizeConstraint(QLayout::SetMinimumSize);
}

Accordion::~Accordion()
{
    // Runs while the private object still exists and before QWidget deletes its children, so
    // borrowed and reparented items are saved from that. Going backwards keeps the remaining
    // indexes valid, and no signals are emitted.
    for (int i = int(d_ptr->records.size()) - 1; i >= 0; --i)
        d_ptr->releaseItem(i, false, true, false);
}

Accordion::ExpansionMode Accordion::expansionMode() const
{
    return d_ptr->mode;
}

void Accordion::setExpansionMode(ExpansionMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::layoutCategory()))
        return;
    if (d_ptr->mode == mode)
        return;
    // Stored before the collapse, because enforceSingleExpansion() does nothing while the mode is
    // still Multiple. The mode signal follows the collapse signals, and is skipped if one of their
    // slots deleted the accordion.
    d_ptr->mode = mode;
    if (mode == ExpansionMode::Single && !d_ptr->enforceSingleExpansion(nullptr))
        return;
    Q_EMIT expansionModeChanged(mode);
}

int Accordion::count() const
{
    return int(d_ptr->records.size());
}

bool Accordion::addItem(Expander *item, velora::WidgetOwnership ownership)
{
    return insertItem(count(), item, ownership);
}

bool Accordion::addItem(Expander *item)
{
    return insertItem(count(), item, WidgetOwnership::Borrowed);
}

bool Accordion::insertItem(int index, Expander *item, velora::WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    if (!item || velora::detail::closesParentLoop(this, item) || d_ptr->indexOfRaw(item) >= 0)
        return false;
    // Out-of-range positions are clamped: with three items, -5 inserts at 0 and 99 appends at 3.
    const int position = qBound(0, index, count());

    ItemRecord record;
    record.expander = item;
    record.guarded = item;
    // Must come before setParent(), while the item still has the parent it came from.
    d_ptr->hosted.add(item, ownership);
    item->setParent(this);
    d_ptr->layout->insertWidget(position, item, 0);
    if (QWidget *header = detail::expanderHeader(item))
        header->installEventFilter(this);
    record.expansionConnection = connect(item, &Expander::expandedChanged, this,
        [this, item](bool expanded) { d_ptr->handleExpansionChanged(item, expanded); });
    d_ptr->records.insert(position, record);
    // setParent() hides a widget, so the item has to be shown again.
    item->show();

    // The new item wins over one that was already open. False means a slot deleted the accordion;
    // the insertion did take place, so the result is true, but no member may be used any more.
    if (d_ptr->mode == ExpansionMode::Single && item->isExpanded() && !d_ptr->enforceSingleExpansion(item))
        return true;

    updateGeometry();
    const QPointer<Accordion> guard(this);
    Q_EMIT countChanged(count());
    if (guard)
        Q_EMIT itemAdded(position, item);
    return true;
}

bool Accordion::insertItem(int index, Expander *item)
{
    return insertItem(index, item, WidgetOwnership::Borrowed);
}

bool Accordion::removeItem(int index)
{
    if (index < 0 || index >= count())
        return false;
    d_ptr->releaseItem(index, true, true, true);
    return true;
}

Expander *Accordion::takeItem(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Marking the item as borrowed makes releaseItem() detach it. As an owned item it would be
    // returned while still a child of the accordion.
    d_ptr->hosted.setOwnership(d_ptr->records.at(index).expander, WidgetOwnership::Borrowed);
    return d_ptr->releaseItem(index, false, false, true);
}

Expander *Accordion::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return d_ptr->records.at(index).guarded.data();
}

int Accordion::indexOf(const Expander *item) const
{
    return d_ptr->indexOfRaw(item);
}

velora::WidgetOwnership Accordion::itemOwnershipAt(int index) const
{
    // An invalid index gives the same answer as a borrowed item, so check the index first where
    // the difference matters.
    if (index < 0 || index >= count())
        return WidgetOwnership::Borrowed;
    return d_ptr->hosted.ownership(d_ptr->records.at(index).expander);
}

bool Accordion::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The filter sits on the headers, so the item is found through the header's parent; key
    // presses from other objects take the default path.
    auto *expander = qobject_cast<Expander *>(watched->parent());
    const int index = d_ptr->indexOfRaw(expander);
    if (index < 0 || detail::expanderHeader(expander) != watched)
        return QWidget::eventFilter(watched, event);

    bool focused = false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Home:
        focused = d_ptr->focusHeaderAt(0);
        break;
    case Qt::Key_End:
        focused = d_ptr->focusHeaderAt(count() - 1);
        break;
    case Qt::Key_Up:
        focused = d_ptr->focusRelativeHeader(index, -1);
        break;
    case Qt::Key_Down:
        focused = d_ptr->focusRelativeHeader(index, 1);
        break;
    default:
        break;
    }
    // When no header could take the focus, the key stays unhandled and reaches the header as
    // usual.
    if (!focused)
        return QWidget::eventFilter(watched, event);
    event->accept();
    return true;
}

QSize Accordion::sizeHint() const
{
    // The layout does not exist yet while the constructor is creating it, so the base hint stands
    // in.
    return d_ptr->layout ? d_ptr->layout->sizeHint() : QWidget::sizeHint();
}

QSize Accordion::minimumSizeHint() const
{
    return d_ptr->layout ? d_ptr->layout->minimumSize() : QWidget::minimumSizeHint();
}

void Accordion::onThemeUpdated()
{
    // Theme broadcasts can reach the element while the accordion is still being built.
    if (!d_ptr || !d_ptr->layout)
        return;
    d_ptr->layout->setSpacing(themeSpacing().gap.tight);
    updateGeometry();
    update();
}

} // namespace velora::layout
