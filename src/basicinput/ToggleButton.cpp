/*
 * Keeps a three-valued check state in step with the two-valued checked flag of QAbstractButton.
 * Changes come in through setCheckState(), which moves the flag to match, or through toggled(),
 * which the constructor's connection turns back into a state. The synchronising flag stops the
 * first path from re-entering through the second. Button does the painting, and a short bar is
 * added for the partial state.
 */
#include "basicinput/ToggleButton.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

namespace velora::basicinput {

class ToggleButtonPrivate
{
public:
    bool threeState = false;
    Qt::CheckState checkState = Qt::Unchecked;
    bool synchronising = false;
};

ToggleButton::ToggleButton(QWidget *parent)
    : ToggleButton(QString(), parent)
{ }

ToggleButton::ToggleButton(const QString &text, QWidget *parent)
    : Button(text, parent)
    , d_ptr(std::make_unique<ToggleButtonPrivate>())
{
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!d_ptr->synchronising)
            setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
}

ToggleButton::~ToggleButton() = default;

bool ToggleButton::isThreeState() const
{
    return d_ptr->threeState;
}

void ToggleButton::setThreeState(bool threeState)
{
    if (d_ptr->threeState == threeState)
        return;
    d_ptr->threeState = threeState;
    Q_EMIT threeStateChanged();
}

Qt::CheckState ToggleButton::checkState() const
{
    return d_ptr->checkState;
}

void ToggleButton::setCheckState(Qt::CheckState state)
{
    if (!velora::detail::acceptEnumValue(
            state, Qt::Unchecked, Qt::Checked, velora::logging::layoutCategory()))
        return;
    if (d_ptr->checkState == state)
        return;
    d_ptr->checkState = state;
    const bool want = state != Qt::Unchecked;
    // Checked and PartiallyChecked share a set flag, so moving between them needs no toggled(),
    // only a repaint and the state signal.
    if (isChecked() == want) {
        update();
        Q_EMIT checkStateChanged(state);
        return;
    }

    const bool wasSynchronising = d_ptr->synchronising;
    d_ptr->synchronising = true;
    const QPointer<ToggleButton> guard(this);
    // Here setChecked() emits toggled() itself, and the constructor's connection ignores it while
    // synchronising is set.
    if (group() || autoExclusive()) {
        setChecked(want);
    } else {
        // Qt's own toggled() would reach our connection before the state settled; emit it once here.
        const bool wasBlocked = blockSignals(true);
        setChecked(want);
        if (!guard)
            return;
        blockSignals(wasBlocked);
        if (isChecked() == want)
            Q_EMIT toggled(want);
    }
    if (!guard)
        return;
    d_ptr->synchronising = wasSynchronising;

    // Unchecking the checked member of an exclusive group leaves isChecked() true, so the stored
    // Unchecked is replaced by Checked.
    if ((d_ptr->checkState != Qt::Unchecked) != isChecked()) {
        // An exclusive group refused the change, or a slot changed the flag again.
        setCheckState(isChecked() ? Qt::Checked : Qt::Unchecked);
    } else if (d_ptr->checkState == state) {
        // Reached only if the state is still the requested one; a slot that changed it meanwhile
        // has caused its own signal.
        update();
        Q_EMIT checkStateChanged(state);
    }
}

void ToggleButton::nextCheckState()
{
    if (d_ptr->threeState) {
        switch (d_ptr->checkState) {
        case Qt::Unchecked:
            setCheckState(Qt::Checked);
            break;
        case Qt::Checked:
            setCheckState(Qt::PartiallyChecked);
            break;
        case Qt::PartiallyChecked:
            setCheckState(Qt::Unchecked);
            break;
        }
        return;
    }
    // The base class applies the exclusive rules, and the resulting toggled() updates the check
    // state.
    if (group() || autoExclusive()) {
        Button::nextCheckState();
        return;
    }
    if (isCheckable())
        setCheckState(isChecked() ? Qt::Unchecked : Qt::Checked);
}

void ToggleButton::onThemeUpdated()
{
    Button::onThemeUpdated();
}

void ToggleButton::paintEvent(QPaintEvent *event)
{
    Button::paintEvent(event);
    if (!d_ptr->threeState || d_ptr->checkState != Qt::PartiallyChecked)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Partially checked keeps Qt's checked flag, so Standard and Accent buttons sit on an accent
    // surface here, where an accent bar would vanish: it takes the surface's text colour instead.
    const Colors &colors = themeColorsRef();
    const bool onAccent = isEnabled() && interactionState() != Disabled
        && (veloraStyle() == Standard || veloraStyle() == Accent);
    painter.setBrush(onAccent ? colors.textOnAccent : colors.accentDefault);
    const int w = width();
    const int h = height();
    // Half the width, centred with integer division: a width of 101 gives a bar of 50 starting at
    // x 25. It ends 4 pixels above the bottom edge.
    painter.drawRoundedRect(QRectF((w - w / 2) / 2, h - 6, w / 2, 2), 1.5, 1.5);
}

} // namespace velora::basicinput
