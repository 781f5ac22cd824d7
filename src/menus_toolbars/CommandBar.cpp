/*
 * Lays out a row of command widgets for the actions in a model and moves what does not fit, along
 * with the secondary actions, into a popup behind a More button. Changes in the model lead to
 * rebuildPresenters() or refreshPresenters(), and both end in recomputeLayout(), which decides
 * what is visible, places it, feeds the popup and repairs focus. A hidden bar postpones its
 * rebuild, so code that needs up-to-date presenters calls settleStructure() first. The passes that
 * return bool give false when a signal handler deleted the bar; the caller must then return
 * without touching a member.
 */
#include "menus_toolbars/CommandBar.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "layout/Divider.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandBarOverflowPopup_p.h"
#include "menus_toolbars/CommandBar_p.h"
#include "menus_toolbars/CommandOverflowProjection_p.h"
#include "menus_toolbars/CommandPresenter_p.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <utility>

namespace velora::menus_toolbars {

using detail::CommandActionModel;
using detail::CommandBarOverflowPopup;
using detail::CommandMoreButton;
using detail::CommandPresenter;

namespace {

// An icon alone takes a 40 px square; commands grow taller with their text, not wider.
constexpr int kCommandMinimumWidth = 40;
constexpr int kMoreWidth = 40;
constexpr int kSpacing = 4;
// Set as the contents margin on all four sides, so the size hints add it twice: a bar with room
// for More alone is 40 + 2 * 4 = 48 px wide.
constexpr int kMargin = 4;
constexpr int kSeparatorWidth = 9;
constexpr int kRowVisibleMargin = 50;

} // namespace

// Runs while CommandBar is still initializing its d_ptr, so the pointer is empty until this
// returns. Code reached from here has to work on this object and not go through those public
// methods of the bar that dereference d_ptr.
CommandBarPrivate::CommandBarPrivate(CommandBar *bar)
    : q(bar)
    , model(bar)
    , innerWidgets(bar, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
{
    q->setObjectName(QStringLiteral("VeloraCommandBar"));
    detail::markCommandAccessibleWidget(q, detail::CommandAccessibleRole::Bar);
    q->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    q->setFocusPolicy(Qt::StrongFocus);
    q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    q->setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    q->installEventFilter(this);

    // Must come before the first rebuild, which reads moreButton->isHidden() and positions the
    // button.
    createMoreButton();

    QObject::connect(&model, &CommandActionModel::structureChanged, q, [this] { handleStructureChanged(); });
    QObject::connect(&model, &CommandActionModel::presentationChanged, q, [this] { refreshPresenters(); });
    rebuildPresenters();
}

// Called by the constructor and again when the current button departs. It overwrites moreButton
// without deleting the old one, so a caller replacing a button must already have lost it. The new
// button starts hidden; recomputeLayout() shows it when there is something to list.
void CommandBarPrivate::createMoreButton()
{
    moreButton = new CommandMoreButton(q);
    moreButton->setObjectName(QStringLiteral("VeloraCommandBar.MoreButton"));
    moreButton->setFixedSize(kMoreWidth, detail::commandExtent(*q));
    moreButton->hide();
    moreButton->installEventFilter(this);
    QObject::connect(moreButton, &QAbstractButton::clicked, q, [this] { moreClicked(); });
    moreButton->setExpandedState(false, false);
    innerWidgets.add(moreButton, WidgetOwnership::Owned);
}

// Handles a presenter or the More button leaving the bar by a route other than the bar's own
// cleanup. Both cases end in a queued rebuild and not an immediate one, so no widgets are built
// while the departure is still being reported.
void CommandBarPrivate::innerWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // What the bar tied to a widget that lives on elsewhere stays with the bar.
    if (departure == velora::detail::HostedWidgets::Departure::Moved) {
        widget->removeEventFilter(this);
        QObject::disconnect(widget, nullptr, q, nullptr);
    }
    if (widget == moreButton) {
        // The bar cannot do without its More button: a new one takes its place in the next pass, and
        // the overflow, anchored on the old one, is built again for it when it next opens.
        createMoreButton();
        // Closing the popup emits overflowOpenChanged, whose handlers may delete the bar. The
        // guard is tested before the next member is read.
        const QPointer<CommandBar> bar(q);
        closeOverflow(false);
        if (!bar)
            return;
        // Clearing the member first makes the next ensureOverflowPopup() build a popup around the
        // new button. The old one is cut off from the bar, then deleted later, as control may
        // still be inside its code.
        if (CommandBarOverflowPopup *popup = std::exchange(overflowPopup, nullptr)) {
            QObject::disconnect(popup, nullptr, q, nullptr);
            popup->detachFromBar();
            popup->deleteLater();
        }
    } else {
        for (auto it = presenters.begin(); it != presenters.end(); ++it) {
            // Compares addresses and does not call into the widget, which may already be partly
            // destroyed. A widget stands for one action, so the search ends at the first match,
            // before the erased iterator could be used again.
            if (it.value() == widget) {
                measuredWidths.remove(it.key());
                presenterIsSeparator.remove(it.key());
                presenters.erase(it);
                break;
            }
        }
    }
    // The rebuild gives every command a presenter again.
    queueStructureSettle();
}

// Runs from the bar's destructor, while the bar widget and its child presenters still exist; the
// event filters are removed so that their remaining events no longer come here.
CommandBarPrivate::~CommandBarPrivate()
{
    // Also when a command run from one of its rows deleted the bar: Qt guards a button against its
    // own deletion inside its click, so the popup can go at once.
    if (CommandBarOverflowPopup *popup = overflowPopup) {
        // The bar's mix-ins and widget outlive this object: nothing of the popup may call back.
        QObject::disconnect(popup, nullptr, q, nullptr);
        popup->detachFromBar();
        delete popup;
    }
    for (QWidget *widget : std::as_const(presenters))
        widget->removeEventFilter(this);
    if (moreButton)
        moreButton->removeEventFilter(this);
}

// Gives 0 for an action without a presenter, the fixed width for a separator, and otherwise the
// size hint, raised to 40 if smaller: a hint of 28 yields 40, one of 63 stays 63. The result is
// cached even though the method is const, so whatever changes a presenter's text, icon or font
// must clear measuredWidths, as refreshPresenters() does.
int CommandBarPrivate::presenterWidth(QAction *action) const
{
    QWidget *widget = presenters.value(action);
    if (!widget)
        return 0;
    if (presenterIsSeparator.value(action))
        return kSeparatorWidth;
    const auto cached = measuredWidths.constFind(action);
    if (cached != measuredWidths.cend())
        return *cached;
    const int width = std::max(kCommandMinimumWidth, widget->sizeHint().width());
    measuredWidths.insert(action, width);
    return width;
}

int CommandBarPrivate::projectedWidth(const QList<QAction *> &actions, bool reserveMore) const
{
    return detail::projectedCommandWidth(actions, reserveMore, kMoreWidth, kSpacing,
        [this](QAction *action) { return presenterWidth(action); });
}

void CommandBarPrivate::handleStructureChanged()
{
    // A hidden bar shows nothing: filling it command by command would otherwise build and place the
    // presenters once per command. The rebuild waits until the bar is shown or asked about its size,
    // its presenters or its overflow, at the latest one event loop turn later.
    if (q->isVisible()) {
        rebuildPresenters();
        return;
    }
    queueStructureSettle();
}

// Merges a burst of changes into one rebuild: adding ten commands to a hidden bar starts one
// timer. If something settles the structure earlier, the timer finds structurePending false and
// does nothing. With the bar as context object, the timer dies with it.
void CommandBarPrivate::queueStructureSettle()
{
    structurePending = true;
    if (structureSettleQueued)
        return;
    structureSettleQueued = true;
    QTimer::singleShot(0, q, [this] {
        structureSettleQueued = false;
        settleStructure();
    });
}

// Performs a due rebuild now, or returns true at once when none is due. False means that the bar
// was deleted during the rebuild.
bool CommandBarPrivate::settleStructure()
{
    return !structurePending || rebuildPresenters();
}

// Brings the presenters in line with the primary section in two sweeps, first dropping those that
// no longer fit, then creating the missing ones, and lays the row out afterwards. The hash has no
// order of its own; the order on screen comes from the model's list.
bool CommandBarPrivate::rebuildPresenters()
{
    // Cleared before the work starts, so that a size hint requested during the pass does not start
    // a second rebuild through settleStructure().
    structurePending = false;
    // The previous value is put back at the end, not plain false, because this pass can run inside
    // another one that still needs the flag.
    const bool savedStructural = structuralUpdate;
    structuralUpdate = true;
    preemptInvalidFocusedPresenter(visibleActions, !moreButton->isHidden());

    // A presenter whose action stays in the section, as the same kind of command, is kept with its
    // measured width: rebuilding every presenter on each change made filling a bar quadratic. A
    // command presenter is kept only while it still presents that very action, since a destroyed
    // action's address may come back as a new one.
    const QList<QAction *> primary = model.actions(CommandActionModel::Section::Primary);
    const QSet<QAction *> listed(primary.cbegin(), primary.cend());
    const auto keeps = [this, &listed](QAction *action, QWidget *widget) {
        // The membership test has to come first: a key no longer listed may point to a destroyed
        // action, and isSeparator() would dereference it.
        if (!listed.contains(action) || presenterIsSeparator.value(action) != action->isSeparator())
            return false;
        const auto *presenter = dynamic_cast<const CommandPresenter *>(widget);
        return !presenter || presenter->action() == action;
    };

    // Hiding a focused widget hands focus down Qt's tab chain, out of the bar: park it on the bar,
    // whose focus-in is ignored while structuralUpdate is set, so that the repair can bring it back.
    QWidget *focus = QApplication::focusWidget();
    for (auto it = presenters.begin(); it != presenters.end();) {
        QWidget *widget = it.value();
        if (keeps(it.key(), widget)) {
            ++it;
            continue;
        }
        if (widget == focus)
            q->setFocus(Qt::OtherFocusReason);
        // The bar drops this widget itself, so it is taken off the watch list before it goes;
        // otherwise its end could be taken for a departure and queue another rebuild.
        innerWidgets.forget(widget);
        widget->removeEventFilter(this);
        widget->hide();
        widget->deleteLater();
        presenterIsSeparator.remove(it.key());
        measuredWidths.remove(it.key());
        it = presenters.erase(it);
    }

    for (QAction *action : primary) {
        if (!action || presenters.contains(action))
            continue;
        QWidget *widget = nullptr;
        if (action->isSeparator()) {
            auto *divider = new layout::Divider(Qt::Vertical, q);
            divider->setObjectName(QStringLiteral("VeloraCommandBar.PrimarySeparator"));
            divider->setLeadingInset(8);
            divider->setTrailingInset(8);
            widget = divider;
        } else {
            auto *presenter = new CommandPresenter(
                action, CommandPresenter::Mode::Bar,
                [](QAction *clicked) {
                    // Checked at the moment of the click, since the action may have been disabled
                    // or hidden after the presenter was last synchronized.
                    if (clicked && clicked->isEnabled() && clicked->isVisible())
                        clicked->activate(QAction::Trigger);
                },
                q);
            presenter->setObjectName(QStringLiteral("VeloraCommandBar.PrimaryPresenter"));
            presenter->setPrimaryLabelCollapsed(labelPosition == CommandBar::Collapsed);
            presenter->installEventFilter(this);
            widget = presenter;
        }
        // Qt shows a child together with its parent unless it was hidden explicitly. A new
        // presenter stays hidden until recomputeLayout() has given it a place, and for good if it
        // overflows.
        widget->hide();
        presenters.insert(action, widget);
        presenterIsSeparator.insert(action, action->isSeparator());
        innerWidgets.add(widget, WidgetOwnership::Owned);
    }

    // On false this object no longer exists, so even structuralUpdate must not be restored.
    if (!recomputeLayout())
        return false;
    q->updateGeometry();
    q->update();
    structuralUpdate = savedStructural;
    return true;
}

// Updates the existing presenters after a change in how their actions look. If the set of actions
// or a separator flag no longer matches, it hands over to rebuildPresenters().
bool CommandBarPrivate::refreshPresenters()
{
    // Presenters a due rebuild keeps must be brought up to date as well: build first.
    if (!settleStructure())
        return false;
    const QList<QAction *> primary = model.actions(CommandActionModel::Section::Primary);
    // Equal counts plus every listed action being found means the two sets agree. The counts alone
    // would miss one action replaced by another.
    bool same = presenters.size() == primary.size();
    for (QAction *action : primary) {
        if (!same)
            break;
        same = action && presenters.contains(action)
            && presenterIsSeparator.value(action) == action->isSeparator();
    }
    if (!same)
        return rebuildPresenters();

    const bool savedStructural = structuralUpdate;
    structuralUpdate = true;
    // A new text, icon, font or label position can alter each size hint, so all widths are
    // measured again. A rebuild, by contrast, keeps the widths of the presenters it keeps.
    measuredWidths.clear();
    preemptInvalidFocusedPresenter(visibleActions, !moreButton->isHidden());
    for (QAction *action : primary) {
        if (auto *presenter = dynamic_cast<CommandPresenter *>(presenters.value(action))) {
            presenter->setPrimaryLabelCollapsed(labelPosition == CommandBar::Collapsed);
            presenter->synchronize();
        }
    }
    if (!recomputeLayout())
        return false;
    q->updateGeometry();
    q->update();
    structuralUpdate = savedStructural;
    return true;
}

// Computes which primary commands fit, then updates visibility, geometry, the More button, the
// popup and focus from that one result. A nested call, for instance from an event caused by moving
// a child, returns true without doing anything; the outer pass completes the work.
bool CommandBarPrivate::recomputeLayout()
{
    if (inRecompute)
        return true;
    const bool savedStructural = structuralUpdate;
    structuralUpdate = true;
    inRecompute = true;

    QWidget *focus = QApplication::focusWidget();
    // Taken before anything is hidden or the lists are replaced: afterwards the position of the
    // focused widget in the old row could no longer be found. -1 means that focus is not on one of
    // the bar's targets, and focus is then given back only if the bar itself holds it.
    const int fallbackIndex = focus ? focusTargetIndex(focus) : -1;
    const bool giveFocus = focus && (focus == q || fallbackIndex >= 0);

    using Section = CommandActionModel::Section;
    const QList<QAction *> primary = detail::visiblePresentableActions(model, Section::Primary);
    const QList<QAction *> secondary = detail::visiblePresentableActions(model, Section::Secondary);
    const QList<QAction *> presentedSecondary
        = detail::normalizedProjection(secondary, detail::nonSeparatorSet(secondary));

    const QRect r = q->contentsRect();
    detail::CommandOverflowProjectionOptions options;
    options.availableWidth = std::max(0, r.width());
    options.moreWidth = kMoreWidth;
    options.spacing = kSpacing;
    options.dynamicOverflow = dynamicOverflowEnabled;
    // Secondary commands are reachable only through More, so its room is set aside from the start.
    // The option below covers the other case, where More is needed because primary commands
    // overflow.
    options.reserveMore = detail::hasCommandRows(presentedSecondary);
    options.reserveMoreWhenOverflowing = true;
    // The projection remeasures the row after every moved command: measure each presenter once.
    QHash<QAction *, int> widths;
    widths.reserve(primary.size());
    for (QAction *action : primary)
        widths.insert(action, presenterWidth(action));
    const detail::CommandOverflowProjection projection = detail::projectCommandOverflow(
        primary, options, [&widths](QAction *action) { return widths.value(action); });

    const bool showMore
        = detail::hasCommandRows(projection.overflowed) || detail::hasCommandRows(presentedSecondary);
    // Gets the coming state while the old widgets are still shown, so a focused widget about to
    // disappear can be dealt with before Qt moves the focus itself.
    preemptInvalidFocusedPresenter(projection.visible, showMore);

    visibleActions = projection.visible;
    presentedSecondaryActions = presentedSecondary;
    // Compared before the assignment, but announced only at the very end, when the layout is
    // consistent.
    const bool overflowedChanged = overflowedActions != projection.overflowed;
    overflowedActions = projection.overflowed;

    const QSet<QAction *> shown(visibleActions.cbegin(), visibleActions.cend());
    for (auto it = presenters.cbegin(); it != presenters.cend(); ++it) {
        if (!shown.contains(it.key()))
            it.value()->hide();
    }

    const int commandHeight = detail::commandExtent(*q);
    const int top = r.top() + (r.height() - commandHeight) / 2;
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    // QRect::right() is left + width - 1, hence the + 1 to get the outer edge. With a contents
    // rect at 4 and 100 wide, right to left starts at 104: a 40 px command goes to 64 and x
    // becomes 60, leaving the 4 px gap. Left to right the same command goes to 4 and the next one
    // to 48.
    int x = rightToLeft ? r.right() + 1 : r.left();
    for (QAction *action : std::as_const(visibleActions)) {
        QWidget *widget = presenters.value(action);
        if (!widget)
            continue;
        const int w = widths.value(action);
        if (rightToLeft) {
            widget->setGeometry(x - w, top, w, commandHeight);
            x -= w + kSpacing;
        } else {
            widget->setGeometry(x, top, w, commandHeight);
            x += w + kSpacing;
        }
        widget->show();
    }
    // x already includes the spacing after the last command, so More follows at the same distance
    // as another command would.
    if (showMore)
        moreButton->setGeometry(rightToLeft ? x - kMoreWidth : x, top, kMoreWidth, commandHeight);
    moreButton->setVisible(showMore);
    moreButton->setExpandedState(isOverflowOpen(), showMore);

    if (r.width() < kMoreWidth && showMore && !narrowWarningIssued)
        queueNarrowCheck();

    if (CommandBarOverflowPopup *popup = overflowPopup) {
        if (showMore) {
            // An open popup is updated in place while the bar is resized. It closes once no
            // command row is left in it, without pulling focus back to More.
            popup->setSections(overflowedActions, presentedSecondaryActions);
            if (popup->isOpen() && !popup->hasCommandRow())
                closeOverflow(false);
        } else {
            closeOverflow(false);
        }
    }

    repairBarFocus(fallbackIndex, giveFocus);
    syncTabStop();

    // Both flags are restored before the signal, so a handler that adds commands or resizes the
    // bar gets a full pass and not the early return above.
    inRecompute = false;
    structuralUpdate = savedStructural;
    if (!overflowedChanged)
        return true;
    // The handler may delete the bar. From here on only the local guard may be read, and its state
    // is what the callers receive.
    const QPointer<CommandBar> alive(q);
    Q_EMIT q->overflowedPrimaryActionsChanged();
    return !alive.isNull();
}

// Warns at most once per bar. The check repeats the conditions on the next event loop turn, with
// the width the bar has by then: 39 px of contents warns, 40 does not.
void CommandBarPrivate::queueNarrowCheck()
{
    // Decided once the pass is over: a render of a hidden page lays its bar out while Qt lets it pass
    // for shown, and a bar not shown (on a page never shown, say) keeps whatever size its host left it
    // at. Only a bar shown and still too narrow after the pass has anything to say.
    if (narrowCheckQueued)
        return;
    narrowCheckQueued = true;
    QMetaObject::invokeMethod(q, [this] {
        narrowCheckQueued = false;
        const int available = std::max(0, q->contentsRect().width());
        if (narrowWarningIssued || !q->isVisible() || available >= kMoreWidth || moreButton->isHidden())
            return;
        narrowWarningIssued = true;
        qCWarning(logging::commandBarCategory)
            << "CommandBar geometry is narrower than its"
            << "minimum More target"
            << "availableWidth=" << available << "minimumWidth=" << kMoreWidth;
    }, Qt::QueuedConnection);
}

// Uses the action purely as a key and never dereferences it. All lists and hashes holding the
// pointer must be cleared here, so a new container keyed by action needs its line too.
void CommandBarPrivate::forgetAction(QAction *action)
{
    // The model rebuilds the presenters on the next turn of the event loop; until then nothing may
    // reach the action, which may be on its way out (an action being deleted removes itself first),
    // nor match a new action that reuses its memory.
    if (!action)
        return;
    visibleActions.removeAll(action);
    overflowedActions.removeAll(action);
    presentedSecondaryActions.removeAll(action);
    measuredWidths.remove(action);
    presenterIsSeparator.remove(action);
    if (QWidget *widget = presenters.take(action)) {
        // As in rebuildPresenters(): focus parks on the bar until the rebuild repairs it.
        const bool savedStructural = std::exchange(structuralUpdate, true);
        if (widget == QApplication::focusWidget())
            q->setFocus(Qt::OtherFocusReason);
        innerWidgets.forget(widget);
        widget->removeEventFilter(this);
        widget->hide();
        widget->deleteLater();
        structuralUpdate = savedStructural;
    }
}

// Also serves the setters for label position and dynamic overflow, since both need the presenters
// refreshed and laid out again. The font is set first because the heights and size hints that
// follow are taken after it.
void CommandBarPrivate::applyTheme()
{
    q->setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    // The qualified name calls Button's own implementation directly, without virtual dispatch.
    moreButton->basicinput::Button::onThemeUpdated();
    moreButton->setFixedSize(kMoreWidth, detail::commandExtent(*q));
    for (QWidget *widget : std::as_const(presenters)) {
        if (auto *element = dynamic_cast<VeloraElement *>(widget))
            element->onThemeUpdated();
    }
    if (CommandBarOverflowPopup *popup = overflowPopup)
        static_cast<VeloraElement *>(popup)->onThemeUpdated();
    refreshPresenters();
}

bool CommandBarPrivate::isOverflowOpen() const
{
    return overflowPopup && overflowPopup->isOpen();
}

// Does nothing when the popup is missing or already closed. The focus choice must be stored before
// close(), because the popup reports it back through afterClose().
void CommandBarPrivate::closeOverflow(bool restoreFocus)
{
    CommandBarOverflowPopup *popup = overflowPopup;
    if (!popup || !popup->isOpen())
        return;
    popup->setRestoreFocusOnClose(restoreFocus);
    popup->close();
}

// Creates the popup on first use and keeps it for later openings. Its callbacks can arrive while
// the bar is being destroyed, so they hold a guarded pointer and test d_ptr as well: the widget
// can still exist when its private object is already gone.
void CommandBarPrivate::ensureOverflowPopup()
{
    if (overflowPopup)
        return;
    const QPointer<CommandBar> bar(q);
    auto *popup = new CommandBarOverflowPopup(
        q, moreButton,
        [bar](QAction *action) {
            if (bar && bar->d_ptr)
                bar->d_ptr->activate(action);
        },
        [bar](bool restoreFocus) {
            if (bar && bar->d_ptr)
                bar->d_ptr->afterClose(restoreFocus);
        },
        [bar] {
            // Makes the next click on More count as spent. Without it, a click that had just
            // closed the popup would find it closed and open it again.
            if (bar && bar->d_ptr)
                bar->d_ptr->suppressMoreClick = true;
        });
    overflowPopup = popup;
    QObject::connect(popup, &dialogs_flyouts::Popup::isOpenChanged, q, [this](bool open) {
        moreButton->setExpandedState(open, moreButton->isVisible());
        Q_EMIT q->overflowOpenChanged(open);
    });
    popup->setSections(overflowedActions, presentedSecondaryActions);
}

// Runs a command chosen in the popup, then closes the popup. The action is triggered first, and
// its handlers may delete the bar or the popup or close it themselves, so all of this is checked
// again afterwards.
void CommandBarPrivate::activate(QAction *action)
{
    if (!action || !action->isEnabled() || !action->isVisible())
        return;
    const QPointer<CommandBar> bar(q);
    const QPointer<QAction> guardedAction(action);
    const QPointer<CommandBarOverflowPopup> popup(overflowPopup);
    action->activate(QAction::Trigger);
    if (!bar || !popup || !popup->isOpen())
        return;
    QWidget *focus = QApplication::focusWidget();
    // Focus returns to More if nothing has it or it is still inside the popup. If the command
    // moved it elsewhere, for example into an editor it opened, it stays there.
    popup->setRestoreFocusOnClose(!focus || focus == popup || popup->isAncestorOf(focus));
    popup->close();
}

void CommandBarPrivate::afterClose(bool restoreFocus)
{
    if (!restoreFocus || !moreButton->isVisible() || focusTargetIndex(moreButton) < 0)
        return;
    moreButton->setFocus(Qt::PopupFocusReason);
}

// Opens the popup with fresh contents, or does nothing if the bar or the More button is not shown
// or there is no command to list.
void CommandBarPrivate::openOverflow(bool focusFirstRow)
{
    // settleStructure() would return at once with nothing pending, so the layout is then
    // recomputed explicitly; either way the lists shown match the current width.
    if (!(structurePending ? settleStructure() : recomputeLayout()))
        return;
    if (moreButton->isHidden() || !q->isVisible()
        || (!detail::hasCommandRows(overflowedActions) && !detail::hasCommandRows(presentedSecondaryActions)))
        return;
    ensureOverflowPopup();
    const QPointer<CommandBarOverflowPopup> popup(overflowPopup);
    popup->setSections(overflowedActions, presentedSecondaryActions);
    if (!popup || !popup->hasCommandRow() || !moreButton)
        return;

    popup->synchronizeAssociatedActions();
    popup->setAnchor(moreButton);
    popup->setFocusOnOpenEnabled(focusFirstRow);
    popup->showAt(moreButton);
    // Showing the popup emits overflowOpenChanged, and a handler may already have closed or
    // deleted it.
    if (!popup || !focusFirstRow || !popup->isOpen())
        return;
    const QList<QWidget *> rows = popup->focusableRows();
    // With no row able to take focus, the popup takes it itself, so that key presses still reach
    // it.
    if (rows.isEmpty()) {
        popup->setFocus(Qt::PopupFocusReason);
        return;
    }
    rows.constFirst()->setFocus(Qt::PopupFocusReason);
    popup->scrollView()->ensureWidgetVisible(rows.constFirst(), kRowVisibleMargin, kRowVisibleMargin);
}

// Toggles the popup. focusFirstRowOnOpen holds for one click: whatever it was set to beforehand,
// it is true again afterwards, including after a suppressed click.
void CommandBarPrivate::moreClicked()
{
    if (suppressMoreClick) {
        suppressMoreClick = false;
        focusFirstRowOnOpen = true;
        return;
    }
    const QPointer<CommandBar> bar(q);
    if (!isOverflowOpen())
        openOverflow(focusFirstRowOnOpen);
    else
        closeOverflow(true);
    if (bar)
        focusFirstRowOnOpen = true;
}

CommandBar::CommandBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<CommandBarPrivate>(this))
{ }

CommandBar::~CommandBar()
{
    // Explicit, because reset() empties the pointer before it deletes the object. Popup callbacks
    // arriving during the teardown then see a null d_ptr and stop.
    d_ptr.reset();
}

// An action already in either section keeps its section and place. QWidget::addAction() is not
// virtual, so a call through a QWidget pointer bypasses this method and reaches the model through
// actionEvent().
void CommandBar::addAction(QAction *action)
{
    if (d_ptr->model.contains(CommandActionModel::Section::Primary, action)
        || d_ptr->model.contains(CommandActionModel::Section::Secondary, action))
        return;
    addPrimaryAction(action);
}

// Without a reference action, or with one that is not primary, the new action goes through
// addPrimaryAction(). It never lands in the secondary section, even if the reference action is
// there.
void CommandBar::insertAction(QAction *before, QAction *action)
{
    if (d_ptr->model.contains(CommandActionModel::Section::Primary, action)
        || d_ptr->model.contains(CommandActionModel::Section::Secondary, action))
        return;
    if (before && d_ptr->model.contains(CommandActionModel::Section::Primary, before))
        insertPrimaryAction(before, action);
    else
        addPrimaryAction(action);
}

void CommandBar::removeAction(QAction *action)
{
    // An action the model does not hold may still be attached to the widget, so the base class
    // removes it.
    if (!d_ptr->model.remove(action))
        QWidget::removeAction(action);
}

bool CommandBar::addPrimaryAction(QAction *action)
{
    return d_ptr->model.add(CommandActionModel::Section::Primary, action);
}

bool CommandBar::addSecondaryAction(QAction *action)
{
    return d_ptr->model.add(CommandActionModel::Section::Secondary, action);
}

bool CommandBar::insertPrimaryAction(QAction *before, QAction *action)
{
    return d_ptr->model.insert(CommandActionModel::Section::Primary, before, action);
}

bool CommandBar::insertSecondaryAction(QAction *before, QAction *action)
{
    return d_ptr->model.insert(CommandActionModel::Section::Secondary, before, action);
}

bool CommandBar::removeCommandAction(QAction *action)
{
    return d_ptr->model.remove(action);
}

void CommandBar::clearPrimaryActions()
{
    d_ptr->model.clear(CommandActionModel::Section::Primary);
}

void CommandBar::clearSecondaryActions()
{
    d_ptr->model.clear(CommandActionModel::Section::Secondary);
}

QList<QAction *> CommandBar::primaryActions() const
{
    return d_ptr->model.actions(CommandActionModel::Section::Primary);
}

QList<QAction *> CommandBar::secondaryActions() const
{
    return d_ptr->model.actions(CommandActionModel::Section::Secondary);
}

// Although const, this may carry out a due rebuild, create widgets and emit
// overflowedPrimaryActionsChanged. If a handler then deletes the bar, the result is an empty list.
QList<QAction *> CommandBar::overflowedPrimaryActions() const
{
    if (!d_ptr->settleStructure())
        return {};
    return d_ptr->overflowedActions;
}

bool CommandBar::isPrimaryActionOverflowed(const QAction *action) const
{
    if (!d_ptr->settleStructure())
        return false;
    // The list stores non-const pointers; the cast serves the comparison alone and nothing is
    // modified through it.
    return d_ptr->overflowedActions.contains(const_cast<QAction *>(action));
}

CommandBar::LabelPosition CommandBar::labelPosition() const
{
    return d_ptr->labelPosition;
}

void CommandBar::setLabelPosition(LabelPosition position)
{
    // A rejected value leaves both the bar and the signal untouched.
    if (!velora::detail::acceptEnumValue(position, velora::logging::commandBarCategory()))
        return;
    if (d_ptr->labelPosition == position)
        return;
    d_ptr->labelPosition = position;
    d_ptr->applyTheme();
    Q_EMIT labelPositionChanged(position);
}

bool CommandBar::isDynamicOverflowEnabled() const
{
    return d_ptr->dynamicOverflowEnabled;
}

void CommandBar::setDynamicOverflowEnabled(bool enabled)
{
    if (d_ptr->dynamicOverflowEnabled == enabled)
        return;
    d_ptr->dynamicOverflowEnabled = enabled;
    d_ptr->applyTheme();
    Q_EMIT dynamicOverflowEnabledChanged(enabled);
}

bool CommandBar::isOverflowOpen() const
{
    return d_ptr->isOverflowOpen();
}

// Opening from code puts focus on the first row, and closing returns it to More if the button can
// take it.
void CommandBar::setOverflowOpen(bool open)
{
    if (open)
        d_ptr->openOverflow(true);
    else
        d_ptr->closeOverflow(true);
}

bool CommandBar::backgroundVisible() const
{
    return d_ptr->backgroundVisible;
}

void CommandBar::setBackgroundVisible(bool visible)
{
    if (d_ptr->backgroundVisible == visible)
        return;
    d_ptr->backgroundVisible = visible;
    // The background takes no part in the layout, so a repaint is enough.
    update();
    Q_EMIT backgroundVisibleChanged(visible);
}

// The width that shows all visible primary commands in one row, with room for More only if there
// are secondary commands. The rebuild comes first because an action without a presenter would
// count as 0 wide. A row of 100 px gives 108 with margins; an empty row gives 0 without them,
// while the height stays that of a command.
QSize CommandBar::sizeHint() const
{
    if (!d_ptr->settleStructure())
        return {};
    using Section = CommandActionModel::Section;
    const QList<QAction *> primary = detail::visiblePresentableActions(d_ptr->model, Section::Primary);
    const QList<QAction *> secondary = detail::visiblePresentableActions(d_ptr->model, Section::Secondary);
    const QList<QAction *> primaryN = detail::normalizedProjection(primary, detail::nonSeparatorSet(primary));
    const QList<QAction *> secondaryN
        = detail::normalizedProjection(secondary, detail::nonSeparatorSet(secondary));
    const int w = d_ptr->projectedWidth(primaryN, detail::hasCommandRows(secondaryN));
    return QSize(w <= 0 ? 0 : w + 2 * kMargin, detail::commandExtent(*this) + 2 * kMargin);
}

// No commands need no width. With dynamic overflow everything can move behind More, so 40 + 8 = 48
// px are enough; without it nothing moves for lack of room, and the minimum is the whole row.
QSize CommandBar::minimumSizeHint() const
{
    if (!d_ptr->settleStructure())
        return {};
    using Section = CommandActionModel::Section;
    const QList<QAction *> primary = detail::visiblePresentableActions(d_ptr->model, Section::Primary);
    const QList<QAction *> secondary = detail::visiblePresentableActions(d_ptr->model, Section::Secondary);
    const QList<QAction *> primaryN = detail::normalizedProjection(primary, detail::nonSeparatorSet(primary));
    const QList<QAction *> secondaryN
        = detail::normalizedProjection(secondary, detail::nonSeparatorSet(secondary));
    const int height = detail::commandExtent(*this) + 2 * kMargin;
    if (!detail::hasCommandRows(primaryN) && !detail::hasCommandRows(secondaryN))
        return QSize(0, height);
    if (d_ptr->dynamicOverflowEnabled)
        return QSize(kMoreWidth + 2 * kMargin, height);
    return QSize(d_ptr->projectedWidth(primaryN, detail::hasCommandRows(secondaryN)) + 2 * kMargin, height);
}

// The model sees the event before the bar forgets the action. Forgetting cannot wait for the
// model's later structureChanged, since a removed action may be destroyed before that.
void CommandBar::actionEvent(QActionEvent *event)
{
    QWidget::actionEvent(event);
    d_ptr->model.handleActionEvent(event);
    if (event->type() == QEvent::ActionRemoved)
        d_ptr->forgetAction(event->action());
}

void CommandBar::onThemeUpdated()
{
    d_ptr->applyTheme();
}

} // namespace velora::menus_toolbars
