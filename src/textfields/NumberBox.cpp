#include "textfields/NumberBox.h"

#include "core/ScreenExtent_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "textfields/NumberBoxAccessibility_p.h"
#include "textfields/NumberBoxExpression_p.h"
#include "textfields/NumberBox_p.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>

#include <algorithm>
#include <cmath>

namespace velora::textfields {

namespace detail {

bool nearlyEqual(double a, double b)
{
    return a == b || (std::isfinite(a) && std::isfinite(b) && std::abs(a - b) <= 1e-12);
}

bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || nearlyEqual(a, b);
}

} // namespace detail

namespace {

QVariant valueVariant(double value)
{
    return std::isfinite(value) ? QVariant(value) : QVariant();
}

} // namespace

NumberBoxPrivate::NumberBoxPrivate(NumberBox *owner)
    : q(owner)
{ }

bool NumberBoxPrivate::parseInputText(const QString &text, double *result) const
{
    return detail::parseNumberBoxInput(text, acceptsExpression, result);
}

double NumberBoxPrivate::normalizedStepStart() const
{
    if (minimum > 0)
        return minimum;
    if (maximum < 0)
        return maximum;
    return 0;
}

QString NumberBoxPrivate::formatValue(double x) const
{
    if (std::isnan(x))
        return QString();
    if (displayPrecision < 0)
        return QString::number(x, 'g', 15);
    return QLocale::c().toString(x, 'f', displayPrecision);
}

double NumberBoxPrivate::applyFormatStep(double x) const
{
    if (!(formatStep > 0) || !std::isfinite(formatStep))
        return x;
    const double snapped = std::floor(x / formatStep + 0.5 + 1e-12) * formatStep;
    // Near the top of the double range the grid arithmetic overflows; a finite entry stays finite.
    return std::isfinite(snapped) ? snapped : x;
}

double NumberBoxPrivate::normalizeValue(double x) const
{
    if (!std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    return std::min(std::max(minimum, applyFormatStep(x)), maximum);
}

void NumberBoxPrivate::setFormattedText(const QString &text)
{
    const QString oldText = q->text();
    const int oldCursor = q->cursorPosition();
    const bool hadSelection = q->hasSelectedText();
    const bool blockedByApplication = q->signalsBlocked();
    q->blockSignals(true);
    q->QLineEdit::setText(text);
    q->setModified(false);
    q->blockSignals(blockedByApplication);
    writtenText = text;
    if (blockedByApplication)
        return;

    // The text was written by the box, not typed: the change signals come by hand and textEdited never.
    QPointer<NumberBox> guard(q);
    const int newCursor = q->cursorPosition();
    const auto stillCurrent = [&] { return guard && guard->text() == text; };
    if (oldText != text) {
        if (const QValidator *validator = q->validator()) {
            QString probe = text;
            int position = newCursor;
            if (validator->validate(probe, position) == QValidator::Invalid)
                Q_EMIT q->inputRejected();
            if (!stillCurrent())
                return;
        }
        Q_EMIT q->textChanged(text);
    }
    if (!stillCurrent())
        return;
    if (hadSelection && !q->hasSelectedText())
        Q_EMIT q->selectionChanged();
    if (!stillCurrent())
        return;
    if (oldCursor != newCursor && q->cursorPosition() == newCursor)
        Q_EMIT q->cursorPositionChanged(oldCursor, newCursor);
}

bool NumberBoxPrivate::setValueInternal(double x, bool updateText, bool keepTextWhenNoValue)
{
    const double v = normalizeValue(x);
    const double old = value;
    const bool changed = std::isnan(old) ? !std::isnan(v) : (std::isnan(v) || !detail::nearlyEqual(old, v));
    value = v;

    // Every step below may run application code; `this` dies with the box.
    QPointer<NumberBox> guard(q);
    const auto current = [&] { return guard && detail::sameValue(value, v); };
    if (updateText && (!keepTextWhenNoValue || !std::isnan(v)))
        setFormattedText(formatValue(v));
    if (!changed || !current())
        return changed;

    updateSpinnerState();
    if (!current())
        return changed;
    accessibility::detail::notifyValueAccessibilityValue(q, valueVariant(v));
    if (!current())
        return changed;
    if (std::isnan(old) != std::isnan(v)) {
        QAccessible::State invalid;
        invalid.invalid = true;
        accessibility::detail::notifyValueAccessibilityState(q, invalid);
        if (!current())
            return changed;
    }
    Q_EMIT q->valueChanged(v);
    return changed;
}

void NumberBoxPrivate::setInvalidValueFromText()
{
    setValueInternal(std::numeric_limits<double>::quiet_NaN(), false, true);
}

NumberBox::NumberBox(QWidget *parent)
    : LineEdit(parent)
    , d(std::make_unique<NumberBoxPrivate>(this))
{
    detail::ensureNumberBoxAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setFrameVisible(false);
    setFixedHeight(d->totalPreferredHeight());
    d->initializeSpinnerButtons();
    d->updateHeaderTextMargins();
    d->updateTextMarginsForChrome();
    d->updateSpinnerState();
    connect(this, &QLineEdit::editingFinished, this, [this] { d->commitEditedInput(); });
    connect(this, &LineEdit::fontRoleChanged, this, [this] { d->updateHeight(); });
}

NumberBox::~NumberBox() = default;

double NumberBox::value() const
{
    return d->value;
}

void NumberBox::setValue(double value)
{
    d->setValueInternal(value, true, false);
}

double NumberBox::minimum() const
{
    return d->minimum;
}

void NumberBox::setMinimum(double minimum)
{
    if (std::isnan(minimum) || detail::nearlyEqual(minimum, d->minimum))
        return;
    setRange(minimum, d->maximum);
}

double NumberBox::maximum() const
{
    return d->maximum;
}

void NumberBox::setMaximum(double maximum)
{
    if (std::isnan(maximum) || detail::nearlyEqual(maximum, d->maximum))
        return;
    setRange(d->minimum, maximum);
}

void NumberBox::setRange(double minimum, double maximum)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    maximum = std::max(minimum, maximum);
    const double oldMinimum = d->minimum;
    const double oldMaximum = d->maximum;
    d->minimum = minimum;
    d->maximum = maximum;

    QPointer<NumberBox> guard(this);
    const auto boundsKept = [&] {
        return guard && detail::nearlyEqual(d->minimum, minimum) && detail::nearlyEqual(d->maximum, maximum);
    };
    bool valueChanged = false;
    if (!std::isnan(d->value))
        valueChanged = d->setValueInternal(d->value, true, false);
    if (!boundsKept())
        return;

    const bool minimumSame = detail::nearlyEqual(minimum, oldMinimum);
    const bool maximumSame = detail::nearlyEqual(maximum, oldMaximum);
    d->updateSpinnerState();
    if (minimumSame && maximumSame)
        return;
    if (!valueChanged)
        accessibility::detail::notifyValueAccessibilityValue(this, valueVariant(d->value));
    if (!minimumSame) {
        Q_EMIT minimumChanged(minimum);
        if (!boundsKept())
            return;
    }
    if (!maximumSame)
        Q_EMIT maximumChanged(maximum);
}

double NumberBox::smallChange() const
{
    return d->smallChange;
}

void NumberBox::setSmallChange(double change)
{
    if (!(change > 0) || !std::isfinite(change) || detail::nearlyEqual(change, d->smallChange))
        return;
    d->smallChange = change;
    QPointer<NumberBox> guard(this);
    accessibility::detail::notifyValueAccessibilityValue(this, valueVariant(d->value));
    if (guard && detail::nearlyEqual(d->smallChange, change))
        Q_EMIT smallChangeChanged(change);
}

double NumberBox::largeChange() const
{
    return d->largeChange;
}

void NumberBox::setLargeChange(double change)
{
    if (!(change > 0) || !std::isfinite(change) || detail::nearlyEqual(change, d->largeChange))
        return;
    d->largeChange = change;
    Q_EMIT largeChangeChanged(change);
}

QString NumberBox::header() const
{
    return d->header;
}

void NumberBox::setHeader(const QString &header)
{
    if (d->header == header)
        return;
    d->header = header;
    d->updateHeight();
    updateGeometry();
    update();
    QPointer<NumberBox> guard(this);
    accessibility::detail::notifyValueAccessibilityText(this, QAccessible::NameChanged);
    if (guard)
        Q_EMIT headerChanged();
}

bool NumberBox::acceptsExpression() const
{
    return d->acceptsExpression;
}

void NumberBox::setAcceptsExpression(bool accepts)
{
    if (d->acceptsExpression == accepts)
        return;
    d->acceptsExpression = accepts;
    Q_EMIT acceptsExpressionChanged(accepts);
}

int NumberBox::displayPrecision() const
{
    return d->displayPrecision;
}

void NumberBox::setDisplayPrecision(int precision)
{
    precision = velora::detail::boundedPartCount(precision, -1);
    if (d->displayPrecision == precision)
        return;
    d->displayPrecision = precision;
    QPointer<NumberBox> guard(this);
    if (!std::isnan(d->value))
        d->setFormattedText(d->formatValue(d->value));
    if (guard && d->displayPrecision == precision)
        Q_EMIT displayPrecisionChanged(precision);
}

double NumberBox::formatStep() const
{
    return d->formatStep;
}

void NumberBox::setFormatStep(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        step = 0;
    if (detail::nearlyEqual(step, d->formatStep))
        return;
    d->formatStep = step;
    QPointer<NumberBox> guard(this);
    if (!std::isnan(d->value))
        d->setValueInternal(d->value, true, false);
    if (guard && detail::nearlyEqual(d->formatStep, step))
        Q_EMIT formatStepChanged(step);
}

void NumberBox::stepBy(double delta)
{
    if (!isEnabled() || isReadOnly())
        return;
    double base = d->value;
    if (!d->typedValue(&base) && std::isnan(base))
        base = d->normalizedStepStart();
    d->setValueInternal(base + delta, true, false);
}

bool NumberBoxPrivate::textEdited() const
{
    return q->isModified() || q->text() != writtenText;
}

bool NumberBoxPrivate::typedValue(double *result) const
{
    if (!textEdited())
        return false;
    double parsed = 0;
    const QString text = q->text().trimmed();
    if (text.isEmpty() || !parseInputText(text, &parsed))
        return false;
    const double normalized = normalizeValue(parsed);
    if (std::isnan(normalized))
        return false;
    *result = normalized;
    return true;
}

void NumberBoxPrivate::commitEditedInput()
{
    if (textEdited())
        q->commitInput();
}

void NumberBox::commitInput()
{
    const QString text = this->text().trimmed();
    double parsed = 0;
    if (text.isEmpty() || !d->parseInputText(text, &parsed))
        d->setInvalidValueFromText();
    else
        d->setValueInternal(parsed, true, false);
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        d->commitEditedInput();
        return;
    case Qt::Key_Up:
        event->accept();
        stepBy(d->smallChange);
        return;
    case Qt::Key_Down:
        event->accept();
        stepBy(-d->smallChange);
        return;
    case Qt::Key_PageUp:
        event->accept();
        stepBy(d->largeChange);
        return;
    case Qt::Key_PageDown:
        event->accept();
        stepBy(-d->largeChange);
        return;
    default:
        LineEdit::keyPressEvent(event);
    }
}

void NumberBox::focusInEvent(QFocusEvent *event)
{
    d->focused = true;
    LineEdit::focusInEvent(event);
    update();
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    QPointer<NumberBox> guard(this);
    // Opening the box's own context menu moves focus to the menu; committing then would rewrite the
    // text and lose the selection and undo history that the menu's Copy, Cut and Undo act on.
    if (event->reason() != Qt::PopupFocusReason)
        d->commitEditedInput();
    if (!guard)
        return;
    d->focused = false;
    LineEdit::focusOutEvent(event);
    if (guard)
        update();
}

void NumberBox::changeEvent(QEvent *event)
{
    LineEdit::changeEvent(event);
    if (!d)
        return;
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) {
        d->updateSpinnerState();
        d->updateTextMarginsForChrome();
        update();
        QAccessible::State changed;
        changed.disabled = true;
        changed.readOnly = true;
        changed.editable = true;
        accessibility::detail::notifyValueAccessibilityState(this, changed);
    }
}

} // namespace velora::textfields
