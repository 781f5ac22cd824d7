/*
 * Presents a rating control to assistive technology as a slider running from 0 to maxRating in
 * steps of 0.5. Reads go through rating(), while changes go through editableRating(), which turns
 * them away when the control is disabled or read-only. The control marks a missing rating as -1,
 * outside the slider's range, so reads show it as 0 and writes of 0 are turned back into a clear
 * or the lowest rating.
 */
#include "basicinput/RatingControlAccessibility_p.h"

#include "basicinput/RatingControl.h"

#include <QtCore/QCoreApplication>

#include <cmath>

namespace velora::basicinput::detail {

RatingControlAccessible::RatingControlAccessible(RatingControl *rating)
    : ValueAccessibleAdapter(rating, QAccessible::Slider)
{ }

RatingControl *RatingControlAccessible::rating() const
{
    return qobject_cast<RatingControl *>(object());
}

// Null here makes the steps and setCurrentValue() do nothing and both can-change queries answer
// false.
RatingControl *RatingControlAccessible::editableRating() const
{
    RatingControl *control = rating();
    return control && control->isEnabled() && !control->isReadOnly() ? control : nullptr;
}

QString RatingControlAccessible::text(QAccessible::Text kind) const
{
    const RatingControl *control = rating();
    if (!control)
        return {};
    const QString text = ValueAccessibleAdapter::text(kind);
    // The caption stands in only when the base class has no description.
    if (kind == QAccessible::Description && text.isEmpty())
        return control->caption();
    return text;
}

bool RatingControlAccessible::accessibleValueReadOnly() const
{
    const RatingControl *control = rating();
    return !control || control->isReadOnly();
}

bool RatingControlAccessible::canIncreaseAccessibleValue() const
{
    const RatingControl *control = editableRating();
    // An unrated control counts as 0, so it can still be increased.
    return control && qMax(control->value(), 0.0) < control->maxRating();
}

bool RatingControlAccessible::canDecreaseAccessibleValue() const
{
    const RatingControl *control = editableRating();
    if (!control || control->value() <= 0.0)
        return false;
    // At 0.5 the only way down is to clear the rating, so clearing must be enabled.
    return control->value() > 0.5 || control->isClearEnabled();
}

// Only the sign of steps matters: 3 steps up from 2.0 still gives 2.5.
void RatingControlAccessible::changeAccessibleValueByStep(int steps)
{
    RatingControl *control = editableRating();
    if (!control)
        return;
    const double value = control->value();
    if (value > 0.0) {
        if (steps > 0)
            control->setValue(qMin(value + 0.5, double(control->maxRating())));
        else if (value > 0.5)
            control->setValue(value - 0.5);
        else if (control->isClearEnabled())
            control->setValue(-1.0);
    } else if (steps > 0) {
        control->setValue(qMin(0.5, double(control->maxRating())));
    } else if (control->isClearEnabled()) {
        control->setValue(-1.0);
    }
}

QString RatingControlAccessible::accessibleValueText() const
{
    const RatingControl *control = rating();
    if (!control)
        return {};
    // A rating of exactly 0 is not "no rating" and reads "0 of 5".
    if (control->value() < 0.0)
        return QCoreApplication::translate("BasicValueAccessibility", "No rating");
    return QCoreApplication::translate("BasicValueAccessibility", "%1 of %2")
        .arg(QString::number(control->value(), 'g', 12))
        .arg(control->maxRating());
}

QVariant RatingControlAccessible::currentValue() const
{
    const RatingControl *control = rating();
    return control ? QVariant(qMax(control->value(), 0.0)) : QVariant();
}

void RatingControlAccessible::setCurrentValue(const QVariant &value)
{
    RatingControl *control = editableRating();
    if (!control)
        return;
    bool ok = false;
    double x = value.toDouble(&ok);
    // Without this check infinity would be bounded to maxRating and set as a real rating.
    if (!ok || !std::isfinite(x))
        return;
    x = qMax(qMin(x, double(control->maxRating())), 0.0);
    // With maxRating 5, writing 7 sets 5, and writing -2 or 0 clears the rating, or sets 0.5 when
    // clearing is disabled.
    if (x == 0.0)
        x = control->isClearEnabled() ? -1.0 : 0.5;
    control->setValue(x);
}

QVariant RatingControlAccessible::maximumValue() const
{
    const RatingControl *control = rating();
    return control ? QVariant(control->maxRating()) : QVariant();
}

QVariant RatingControlAccessible::minimumValue() const
{
    return 0.0;
}

QVariant RatingControlAccessible::minimumStepSize() const
{
    return 0.5;
}

} // namespace velora::basicinput::detail
