/*
 * Presents the progress bar and the progress ring to assistive technology as read-only values
 * under one accessible role. The factory picks an adapter by the type of the object it is handed.
 * The adapters hold no state of their own: they read the control at the moment of the query, so an
 * answer follows the control as it is then. States that a number can't convey, such as an error or
 * a pause, are put into words as the description. The factory must be installed before such an
 * object is queried.
 */
#include "status_info/ProgressAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressRing.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace velora::status_info::detail {

namespace {

using accessibility::detail::ValueAccessibleAdapter;

QString trText(const char *text)
{
    // The context is spelled out because a free function has no tr(). It has to equal the context
    // in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and returns the English source
    // text.
    return QCoreApplication::translate("ProgressAccessibility", text);
}

class ProgressBarAccessible : public ValueAccessibleAdapter
{
public:
    explicit ProgressBarAccessible(ProgressBar *bar)
        : ValueAccessibleAdapter(bar, QAccessible::ProgressBar)
    { }
    ~ProgressBarAccessible() override = default;

    QString text(QAccessible::Text kind) const override
    {
        QString result = ValueAccessibleAdapter::text(kind);
        const ProgressBar *b = bar();
        // A description from the base class wins; the state wording fills in for an empty one.
        // Error is tested before paused and paused before indeterminate, so a bar with all three
        // set reads "Error".
        if (kind != QAccessible::Description || !result.isEmpty() || !b)
            return result;
        if (b->showError())
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "Error"));
        if (b->showPaused())
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "Paused"));
        if (b->isIndeterminate())
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "In progress"));
        return {};
    }

    bool accessibleValueReadOnly() const override { return true; }

    bool accessibleValueBusy() const override
    {
        const ProgressBar *b = bar();
        // Busy stands for work of unknown length that is going on: a determinate bar isn't busy,
        // nor is an indeterminate one that is paused, failed or disabled.
        return b && b->isEnabled() && b->isIndeterminate() && !b->showPaused() && !b->showError();
    }

    bool accessibleValueAnimated() const override
    {
        const ProgressBar *b = bar();
        return b && b->isAnimationRunning();
    }

    QString accessibleValueText() const override
    {
        const ProgressBar *b = bar();
        if (!b)
            return {};
        return b->isIndeterminate() ? trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "In progress"))
                                    : b->progressText();
    }

    QVariant currentValue() const override
    {
        const ProgressBar *b = bar();
        // An invalid variant says that there is no number to report. The bar keeps its value
        // meanwhile and reports it again once it is determinate.
        if (!b || b->isIndeterminate())
            return {};
        return b->value();
    }

    // Left empty to match the read-only answer above: a request from outside must not move the
    // progress.
    void setCurrentValue(const QVariant &) override { }

    QVariant maximumValue() const override
    {
        const ProgressBar *b = bar();
        return b ? QVariant(b->maximum()) : QVariant();
    }

    QVariant minimumValue() const override
    {
        const ProgressBar *b = bar();
        return b ? QVariant(b->minimum()) : QVariant();
    }

    QVariant minimumStepSize() const override { return {}; }

private:
    // The cast gives null when the object is gone or is no longer a ProgressBar, so the callers
    // test the result before they read from it.
    const ProgressBar *bar() const { return qobject_cast<const ProgressBar *>(object()); }
};

class ProgressRingAccessible : public ValueAccessibleAdapter
{
public:
    explicit ProgressRingAccessible(ProgressRing *ring)
        : ValueAccessibleAdapter(ring, QAccessible::ProgressBar)
    { }
    ~ProgressRingAccessible() override = default;

    QString text(QAccessible::Text kind) const override
    {
        QString result = ValueAccessibleAdapter::text(kind);
        const ProgressRing *r = ring();
        if (kind != QAccessible::Description || !result.isEmpty() || !r)
            return result;
        if (r->status() == ProgressRing::Error)
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "Error"));
        if (r->status() == ProgressRing::Paused)
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "Paused"));
        // Tested after error and paused, so an inactive ring that failed still reads "Error", and
        // before indeterminate, so an inactive ring doesn't claim to be in progress.
        if (!r->isActive())
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "Inactive"));
        if (r->isIndeterminate())
            return trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "In progress"));
        return {};
    }

    bool accessibleValueReadOnly() const override { return true; }

    bool accessibleValueBusy() const override
    {
        const ProgressRing *r = ring();
        return r && r->isEnabled() && r->isActive() && r->isIndeterminate()
            && r->status() == ProgressRing::Running;
    }

    bool accessibleValueAnimated() const override
    {
        const ProgressRing *r = ring();
        return r && r->isAnimationRunning();
    }

    QString accessibleValueText() const override
    {
        const ProgressRing *r = ring();
        if (!r)
            return {};
        return r->isIndeterminate() ? trText(QT_TRANSLATE_NOOP("ProgressAccessibility", "In progress"))
                                    : QString::number(r->value());
    }

    QVariant currentValue() const override
    {
        const ProgressRing *r = ring();
        if (!r || r->isIndeterminate())
            return {};
        return r->value();
    }

    void setCurrentValue(const QVariant &) override { }

    QVariant maximumValue() const override
    {
        const ProgressRing *r = ring();
        return r ? QVariant(r->maximum()) : QVariant();
    }

    QVariant minimumValue() const override
    {
        const ProgressRing *r = ring();
        return r ? QVariant(r->minimum()) : QVariant();
    }

    QVariant minimumStepSize() const override { return {}; }

private:
    const ProgressRing *ring() const { return qobject_cast<const ProgressRing *>(object()); }
};

QAccessibleInterface *progressAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    // The cast also matches subclasses, which makes the class name argument unnecessary. Null at
    // the end leaves other objects to other factories.
    if (auto *bar = qobject_cast<ProgressBar *>(object))
        return new ProgressBarAccessible(bar);
    if (auto *ring = qobject_cast<ProgressRing *>(object))
        return new ProgressRingAccessible(ring);
    return nullptr;
}

} // namespace

void ensureProgressAccessibilityFactory()
{
    // A local static is initialised once, even if two threads arrive together, so later calls skip
    // the installation.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(progressAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// In a change notification, true means that the state may have changed, not that it is now on: a
// bar that stops being busy passes busy as true as well.
QAccessible::State progressStateFlags(bool animated, bool busy, bool disabled)
{
    QAccessible::State state;
    state.animated = animated;
    state.busy = busy;
    state.disabled = disabled;
    return state;
}

} // namespace velora::status_info::detail
