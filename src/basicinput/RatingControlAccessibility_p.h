#pragma once

#include "core/ValueAccessibleAdapter_p.h"

namespace velora::basicinput {
class RatingControl;
}

namespace velora::basicinput::detail {

/// The rating control as a slider from 0 to maxRating in half steps; its value text reads "3.5 of 5".
class RatingControlAccessible : public accessibility::detail::ValueAccessibleAdapter
{
public:
    explicit RatingControlAccessible(RatingControl *rating);

    QString text(QAccessible::Text kind) const override;
    bool accessibleValueReadOnly() const override;
    bool canIncreaseAccessibleValue() const override;
    bool canDecreaseAccessibleValue() const override;
    void changeAccessibleValueByStep(int steps) override;
    QString accessibleValueText() const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    RatingControl *rating() const;
    /// The control when it exists, is enabled and takes input.
    RatingControl *editableRating() const;
};

} // namespace velora::basicinput::detail
