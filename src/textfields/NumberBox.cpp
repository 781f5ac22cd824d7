/*
 * Keeps a line of text and one double in step: text is parsed into the value, and the value is
 * written back as canonical text. Changes to the value pass through setValueInternal, which
 * normalizes and stores the number, rewrites the text, then tells accessibility and emits
 * valueChanged. writtenText holds what the box itself wrote last, and commits and steps compare
 * the field with it to recognise edited text. Slots may change or delete the box midway, so the
 * multi-step updates check a QPointer, and that their own change still stands, before going on.
 */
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

// The exact comparison covers two equal infinities, whose difference would be NaN. The tolerance
// is absolute: 0.1 + 0.2 matches 0.3, while near 10000 neighbouring doubles lie about 1.8e-12
// apart and have to match exactly. NaN matches nothing here, not even itself.
bool nearlyEqual(double a, double b)
{
    return a == b || (std::isfinite(a) && std::isfinite(b) && std::abs(a - b) <= 1e-12);
}

// Unlike nearlyEqual, this takes two NaNs as the same, so "still no value" counts as unchanged.
bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || nearlyEqual(a, b);
}

} // namespace detail

namespace {

// Accessibility gets an empty variant for NaN, the same answer that the box's accessible interface
// gives for its current value.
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

// Picks the number in the range nearest to zero. With a minimum of 5 and a smallChange of 1, Up on
// an empty box therefore gives 6.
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
    // The negated comparison also catches a NaN step.
    if (!(formatStep > 0) || !std::isfinite(formatStep))
        return x;
    // Rounds to the nearest multiple, halves upward: with a step of 0.5, 1.3 gives floor(2.6 +
    // 0.5) = 3 and so 1.5. The 1e-12 lifts quotients that binary rounding left just under a half.
    const double snapped = std::floor(x / formatStep + 0.5 + 1e-12) * formatStep;
    // Near the top of the double range the grid arithmetic overflows; a finite entry stays finite.
    return std::isfinite(snapped) ? snapped : x;
}

double NumberBoxPrivate::normalizeValue(double x) const
{
    if (!std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    // Snapping comes before clamping, so the bounds win over the grid: with a step of 4 and a
    // maximum of 10, 11 snaps to 12 and ends as 10, off the grid but in range.
    return std::min(std::max(minimum, applyFormatStep(x)), maximum);
}

// Replaces the text with QLineEdit's signals held back, then sends the ones that apply.
// writtenText is set before any slot runs, so a slot that asks textEdited() sees the new text as
// the box's own. If the application had blocked signals, its block is restored and nothing is
// sent.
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
    // Checked between signals: once a slot has deleted the box or put in other text, the remaining
    // signals would describe a state that is gone. The guard has to be tested before the text is
    // read.
    const auto stillCurrent = [&] { return guard && guard->text() == text; };
    if (oldText != text) {
        if (const QValidator *validator = q->validator()) {
            // validate() may alter both arguments, so it works on copies. A rejection is reported,
            // but the text stays.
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

// Returns whether the normalized number differs from the old value, even when a slot cut the
// notifications short; setRange relies on that. updateText rewrites the field even for an equal
// number, so committing "5.0" over a value of 5 still shows "5".
bool NumberBoxPrivate::setValueInternal(double x, bool updateText, bool keepTextWhenNoValue)
{
    const double v = normalizeValue(x);
    const double old = value;
    const bool changed = std::isnan(old) ? !std::isnan(v) : (std::isnan(v) || !detail::nearlyEqual(old, v));
    // Stored before the text is written, so that a textChanged slot reading value() gets the new
    // number.
    value = v;

    // Every step below may run application code; `this` dies with the box.
    QPointer<NumberBox> guard(q);
    // A slot may set another value from within. That inner call has already announced its own
    // number, so the outer one stops instead of announcing a stale one.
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
    // The set bit says that the invalid state flipped, not which way, so it is sent both on losing
    // and on gaining a value.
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
    , d_ptr(std::make_unique<NumberBoxPrivate>(this))
{
    // Each box asks for the factory, so it is in place before anyone can query an accessible
    // interface for the box.
    detail::ensureNumberBoxAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setFrameVisible(false);
    setFixedHeight(d_ptr->totalPreferredHeight());
    d_ptr->initializeSpinnerButtons();
    d_ptr->updateHeaderTextMargins();
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateSpinnerState();
    // QLineEdit can report editingFinished after Return or focus loss has already committed. That
    // second call does no harm: the text then equals writtenText, or it failed to parse and NaN
    // replaces NaN silently.
    connect(this, &QLineEdit::editingFinished, this, [this] { d_ptr->commitEditedInput(); });
    connect(this, &LineEdit::fontRoleChanged, this, [this] { d_ptr->updateHeight(); });
}

// Defined here because the unique_ptr needs the complete NumberBoxPrivate to delete it.
NumberBox::~NumberBox() = default;

double NumberBox::value() const
{
    return d_ptr->value;
}

void NumberBox::setValue(double value)
{
    d_ptr->setValueInternal(value, true, false);
}

double NumberBox::minimum() const
{
    return d_ptr->minimum;
}

void NumberBox::setMinimum(double minimum)
{
    if (std::isnan(minimum) || detail::nearlyEqual(minimum, d_ptr->minimum))
        return;
    // A minimum above the current maximum takes the maximum up with it: 20 over a range of 0 to 10
    // gives 20 to 20, and both change signals follow.
    setRange(minimum, d_ptr->maximum);
}

double NumberBox::maximum() const
{
    return d_ptr->maximum;
}

void NumberBox::setMaximum(double maximum)
{
    if (std::isnan(maximum) || detail::nearlyEqual(maximum, d_ptr->maximum))
        return;
    // A maximum below the minimum does not move the minimum; it stops there, so 3 over a minimum
    // of 5 becomes 5.
    setRange(d_ptr->minimum, maximum);
}

void NumberBox::setRange(double minimum, double maximum)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    maximum = std::max(minimum, maximum);
    const double oldMinimum = d_ptr->minimum;
    const double oldMaximum = d_ptr->maximum;
    d_ptr->minimum = minimum;
    d_ptr->maximum = maximum;

    QPointer<NumberBox> guard(this);
    const auto boundsKept = [&] {
        return guard && detail::nearlyEqual(d_ptr->minimum, minimum)
            && detail::nearlyEqual(d_ptr->maximum, maximum);
    };
    bool valueChanged = false;
    // The value is brought into the new bounds before the bound signals go out, so 12 under a new
    // maximum of 10 is already 10 when maximumChanged arrives.
    if (!std::isnan(d_ptr->value))
        valueChanged = d_ptr->setValueInternal(d_ptr->value, true, false);
    if (!boundsKept())
        return;

    const bool minimumSame = detail::nearlyEqual(minimum, oldMinimum);
    const bool maximumSame = detail::nearlyEqual(maximum, oldMaximum);
    d_ptr->updateSpinnerState();
    if (minimumSame && maximumSame)
        return;
    // The bounds belong to the accessible value too. A changed value has sent this notice from
    // setValueInternal, so it is sent here just for the other case.
    if (!valueChanged)
        accessibility::detail::notifyValueAccessibilityValue(this, valueVariant(d_ptr->value));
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
    return d_ptr->smallChange;
}

void NumberBox::setSmallChange(double change)
{
    if (!(change > 0) || !std::isfinite(change) || detail::nearlyEqual(change, d_ptr->smallChange))
        return;
    d_ptr->smallChange = change;
    QPointer<NumberBox> guard(this);
    // The accessible interface reports smallChange as its minimum step, hence the notice;
    // largeChange is not exposed there.
    accessibility::detail::notifyValueAccessibilityValue(this, valueVariant(d_ptr->value));
    if (guard && detail::nearlyEqual(d_ptr->smallChange, change))
        Q_EMIT smallChangeChanged(change);
}

double NumberBox::largeChange() const
{
    return d_ptr->largeChange;
}

void NumberBox::setLargeChange(double change)
{
    if (!(change > 0) || !std::isfinite(change) || detail::nearlyEqual(change, d_ptr->largeChange))
        return;
    d_ptr->largeChange = change;
    Q_EMIT largeChangeChanged(change);
}

QString NumberBox::header() const
{
    return d_ptr->header;
}

void NumberBox::setHeader(const QString &header)
{
    if (d_ptr->header == header)
        return;
    d_ptr->header = header;
    d_ptr->updateHeight();
    updateGeometry();
    update();
    QPointer<NumberBox> guard(this);
    // The header serves as the accessible name when no other name is set.
    accessibility::detail::notifyValueAccessibilityText(this, QAccessible::NameChanged);
    if (guard)
        Q_EMIT headerChanged();
}

bool NumberBox::acceptsExpression() const
{
    return d_ptr->acceptsExpression;
}

void NumberBox::setAcceptsExpression(bool accepts)
{
    if (d_ptr->acceptsExpression == accepts)
        return;
    d_ptr->acceptsExpression = accepts;
    Q_EMIT acceptsExpressionChanged(accepts);
}

int NumberBox::displayPrecision() const
{
    return d_ptr->displayPrecision;
}

void NumberBox::setDisplayPrecision(int precision)
{
    precision = velora::detail::boundedPartCount(precision, -1);
    if (d_ptr->displayPrecision == precision)
        return;
    d_ptr->displayPrecision = precision;
    QPointer<NumberBox> guard(this);
    // Only the display changes: at a precision of 2, a value of 1.256 shows "1.26" and stays
    // 1.256, because text the box wrote is not committed back.
    if (!std::isnan(d_ptr->value))
        d_ptr->setFormattedText(d_ptr->formatValue(d_ptr->value));
    if (guard && d_ptr->displayPrecision == precision)
        Q_EMIT displayPrecisionChanged(precision);
}

double NumberBox::formatStep() const
{
    return d_ptr->formatStep;
}

void NumberBox::setFormatStep(double step)
{
    // An unusable step becomes 0 before the comparison, so switching snapping off twice emits one
    // signal at most.
    if (!(step > 0) || !std::isfinite(step))
        step = 0;
    if (detail::nearlyEqual(step, d_ptr->formatStep))
        return;
    d_ptr->formatStep = step;
    QPointer<NumberBox> guard(this);
    if (!std::isnan(d_ptr->value))
        d_ptr->setValueInternal(d_ptr->value, true, false);
    if (guard && detail::nearlyEqual(d_ptr->formatStep, step))
        Q_EMIT formatStepChanged(step);
}

void NumberBox::stepBy(double delta)
{
    if (!isEnabled() || isReadOnly())
        return;
    double base = d_ptr->value;
    // typedValue leaves base alone on failure, so unparsable text steps from the committed value.
    // Typed text is normalized first: 50 typed under a maximum of 10, stepped by -1, gives 9.
    if (!d_ptr->typedValue(&base) && std::isnan(base))
        base = d_ptr->normalizedStepStart();
    d_ptr->setValueInternal(base + delta, true, false);
}

bool NumberBoxPrivate::textEdited() const
{
    // The modified flag alone is not enough: QLineEdit::setText clears it, so text set by the
    // application or through accessibility shows up by differing from writtenText.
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
    // Empty or unparsable text drops the value but stays in the field; parsed text is replaced by
    // its canonical form, so "2*(3+4)" with expressions on becomes "14".
    if (text.isEmpty() || !d_ptr->parseInputText(text, &parsed))
        d_ptr->setInvalidValueFromText();
    else
        d_ptr->setValueInternal(parsed, true, false);
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys are accepted before acting, and the box is not touched afterwards, since a
        // slot may delete it. They do not reach LineEdit, even when stepBy declines on a read-only
        // box.
        event->accept();
        d_ptr->commitEditedInput();
        return;
    case Qt::Key_Up:
        event->accept();
        stepBy(d_ptr->smallChange);
        return;
    case Qt::Key_Down:
        event->accept();
        stepBy(-d_ptr->smallChange);
        return;
    case Qt::Key_PageUp:
        event->accept();
        stepBy(d_ptr->largeChange);
        return;
    case Qt::Key_PageDown:
        event->accept();
        stepBy(-d_ptr->largeChange);
        return;
    default:
        LineEdit::keyPressEvent(event);
    }
}

void NumberBox::focusInEvent(QFocusEvent *event)
{
    d_ptr->focused = true;
    LineEdit::focusInEvent(event);
    update();
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    QPointer<NumberBox> guard(this);
    // Opening the box's own context menu moves focus to the menu; committing then would rewrite the
    // text and lose the selection and undo history that the menu's Copy, Cut and Undo act on.
    if (event->reason() != Qt::PopupFocusReason)
        d_ptr->commitEditedInput();
    if (!guard)
        return;
    d_ptr->focused = false;
    LineEdit::focusOutEvent(event);
    if (guard)
        update();
}

void NumberBox::changeEvent(QEvent *event)
{
    LineEdit::changeEvent(event);
    // d_ptr is still null while NumberBoxPrivate is being constructed, when this override is
    // already in effect.
    if (!d_ptr)
        return;
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) {
        d_ptr->updateSpinnerState();
        d_ptr->updateTextMarginsForChrome();
        update();
        // These bits name the states that may have changed, not their new values.
        QAccessible::State changed;
        changed.disabled = true;
        changed.readOnly = true;
        changed.editable = true;
        accessibility::detail::notifyValueAccessibilityState(this, changed);
    }
}

} // namespace velora::textfields
