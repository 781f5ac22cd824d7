/*
 * Implements a password field with a header above the input row and a button that shows the text
 * while it is held. The reveal mode, the peek flag and the state of the field together decide the
 * echo mode, the button and the right margin, and the update functions derive these anew after a
 * change. A peek starts only through setPeekActive, which checks the conditions, and ends on
 * release, focus loss, leaving the button or emptying the field. Painting draws header and frame
 * and leaves the text to the base class.
 */
#include "textfields/PasswordBox.h"

#include "basicinput/Button.h"
#include "core/AnchorLayout.h"
#include "core/EnumMember_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "textfields/LineEdit_p.h"
#include "textfields/PasswordBoxAccessibility_p.h"
#include "textfields/PasswordBox_p.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace velora::textfields {

PasswordBoxPrivate::PasswordBoxPrivate(PasswordBox *owner)
    : q(owner)
{ }

int PasswordBoxPrivate::inputTop() const
{
    return detail::headeredInputTop(*q, header);
}

QRect PasswordBoxPrivate::inputRect() const
{
    return detail::headeredInputRect(*q, header, q->width(), q->fontRole());
}

int PasswordBoxPrivate::totalPreferredHeight() const
{
    return inputTop() + detail::inputRowHeight(*q, q->fontRole());
}

// The height is fixed first, because the button is then laid out inside the widget's current
// rectangle.
void PasswordBoxPrivate::updateHeight()
{
    q->setFixedHeight(totalPreferredHeight());
    updateHeaderTextMargins();
    updateRevealButtonGeometry();
}

// Tests the field only, not the reveal mode; callers that need Peek check that as well.
bool PasswordBoxPrivate::canPeekReveal() const
{
    return q->isEnabled() && !q->isReadOnly() && !q->text().isEmpty();
}

// Depends on the mode and not on the current echo, so copying stays blocked during a peek although
// the text is readable then.
bool PasswordBoxPrivate::allowsCopy() const
{
    return mode == PasswordBox::Visible;
}

// Creates the button, its layout and the press and release handling. It is added without anchors;
// updateRevealButtonGeometry sets them at the end and again after each change of size or
// direction.
void PasswordBoxPrivate::initializeRevealButton()
{
    layout = new AnchorLayout(q);
    auto *button = new basicinput::Button(q);
    revealButton = button;
    button->setObjectName(QStringLiteral("PasswordBoxRevealButton"));
    button->setVeloraStyle(basicinput::Button::Subtle);
    button->setVeloraLayout(basicinput::Button::IconOnly);
    button->setVeloraSize(basicinput::Button::Small);
    // A button that took the focus would trigger focusOutEvent, which ends the peek it is meant to
    // start.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kRevealButtonSize, kRevealButtonSize);
    button->setIconGlyph(Typography::Icons::View, 16, Typography::FontFamily::VeloraIcons);
    button->installEventFilter(q);
    layout->addAnchoredWidget(button, AnchorLayout::Anchors());

    QObject::connect(button, &QAbstractButton::pressed, q, [this] {
        if (!canPeekReveal())
            return;
        // The field takes the focus before the text is shown, so that moving the focus away later
        // is noticed and hides it again.
        q->setFocus(Qt::MouseFocusReason);
        setPeekActive(true);
    });
    QObject::connect(button, &QAbstractButton::released, q, [this] {
        setPeekActive(false);
        q->setFocus(Qt::MouseFocusReason);
    });
    updateRevealButtonGeometry();
}

void PasswordBoxPrivate::updateHeaderTextMargins()
{
    q->QLineEdit::setTextMargins(0, inputTop(), 0, 0);
}

void PasswordBoxPrivate::updateTextMargins()
{
    // The same condition as in updateRevealButtonState, so the wide padding is there exactly when
    // the button is offered. Both functions have to run after a change of mode, text or enabled
    // state.
    const bool buttonShown = mode == PasswordBox::Peek && canPeekReveal();
    q->setContentMargins(QMargins(8, 4, buttonShown ? kRevealTextPadding : 8, 4));
}

// The only place that switches the echo after construction. The conditions of a peek are tested
// again here, so a flag still set does not show the text of a field that has become read-only or
// disabled.
void PasswordBoxPrivate::updateEchoMode()
{
    QLineEdit::EchoMode echo = QLineEdit::Password;
    if (mode == PasswordBox::Visible || (mode == PasswordBox::Peek && peekActive && canPeekReveal()))
        echo = QLineEdit::Normal;
    // Leaves early so that assistive technology hears only of real changes.
    if (echo == q->echoMode())
        return;
    q->setEchoMode(echo);
    detail::notifyPasswordBoxAccessibilityEchoChanged(q);
}

void PasswordBoxPrivate::updateRevealButtonName()
{
    // Named by what holding it does now; releasing it hides the password again.
    basicinput::Button *button = revealButton;
    if (!button)
        return;
    const QString name = peekActive ? PasswordBox::tr("Hide password") : PasswordBox::tr("Show password");
    // Qt announces every call as a name change, also an unchanged one.
    if (button->accessibleName() != name)
        button->setAccessibleName(name);
}

// Shows the button only in Peek mode with text to reveal, and matches its icon and name to the
// peek flag. That flag must therefore be up to date before the call.
void PasswordBoxPrivate::updateRevealButtonState()
{
    basicinput::Button *button = revealButton;
    if (!button)
        return;
    const bool available = mode == PasswordBox::Peek && canPeekReveal();
    button->setVisible(available);
    button->setEnabled(available);
    button->setIconGlyph(peekActive ? Typography::Icons::Hide : Typography::Icons::View, 16,
        Typography::FontFamily::VeloraIcons);
    updateRevealButtonName();
    updateRevealButtonGeometry();
}

void PasswordBoxPrivate::updateRevealButtonGeometry()
{
    basicinput::Button *button = revealButton;
    if (!button)
        return;
    button->setFixedSize(kRevealButtonSize, kRevealButtonSize);
    auto &anchors = button->anchors();
    // At the end the text keeps clear of: Qt mirrors the text's padding right to left.
    if (q->layoutDirection() == Qt::RightToLeft) {
        anchors.left = { q, AnchorLayout::Left, kRevealButtonGap };
        anchors.right = {};
    } else {
        anchors.left = {};
        anchors.right = { q, AnchorLayout::Right, -kRevealButtonGap };
    }
    // Moves the button from the middle of the widget to that of the input row: with a top of 20
    // and a row of 32, the middle 26 plus 10 is 36, which is 20 + 16.
    anchors.verticalCenter = { q, AnchorLayout::VerticalCenter, inputTop() / 2 };
    // The rectangle is often the same as before, so the layout is invalidated first and then run
    // at once with the new anchors.
    layout->invalidate();
    layout->setGeometry(q->rect());
}

// Treats the argument as a request: it is granted only in Peek mode on an enabled, editable field
// with text. A refused request counts as false and so ends a running peek.
void PasswordBoxPrivate::setPeekActive(bool active)
{
    const bool granted = active && mode == PasswordBox::Peek && canPeekReveal();
    // Echo and button are refreshed even if the flag stays the same, since the conditions around
    // it may have changed.
    if (granted == peekActive) {
        updateEchoMode();
        updateRevealButtonState();
        return;
    }
    peekActive = granted;
    updateEchoMode();
    updateRevealButtonState();
    q->update();
}

void PasswordBoxPrivate::paintHeader(QPainter &painter)
{
    const auto &colors = q->themeColorsRef();
    // Set before fontMetrics() is read, so that the header is elided to the font it is drawn in.
    painter.setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    painter.setPen(q->isEnabled() ? colors.textPrimary : colors.textDisabled);
    const QRect rect(0, 0, q->width(), detail::headerLineHeight(*q));
    const QString text = painter.fontMetrics().elidedText(header, Qt::ElideRight, rect.width());
    velora::detail::followWidgetDirection(painter, *q);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void PasswordBoxPrivate::paintInputFrame(QPainter &painter)
{
    detail::FrameState state;
    state.disabled = !q->isEnabled();
    state.readOnly = q->isReadOnly();
    state.focused = focused;
    state.pressed = pressed;
    state.hovered = hovered;
    const auto look
        = detail::frameLook(q->themeColorsRef(), q->effectiveThemeUsesDarkAppearance(), state, 2, 1);
    detail::paintFrame(painter, QRectF(inputRect()), look, q->themeRadius().control, false);
}

PasswordBox::PasswordBox(QWidget *parent)
    : LineEdit(parent)
    , d_ptr(std::make_unique<PasswordBoxPrivate>(this))
{
    detail::ensurePasswordBoxAccessibility();
    setAttribute(Qt::WA_Hover);
    setClearButtonEnabled(false);
    setFrameVisible(false);
    setEchoMode(QLineEdit::Password);
    setFixedHeight(d_ptr->totalPreferredHeight());

    // The button must exist before the connections and the first updates below, which work on it.
    d_ptr->initializeRevealButton();

    // Emptying the field ends a peek, so text typed afterwards starts out hidden. The first
    // character typed brings the button and its padding. passwordChanged comes last, when the
    // field is already up to date.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            d_ptr->setPeekActive(false);
        d_ptr->updateRevealButtonState();
        d_ptr->updateTextMargins();
        Q_EMIT passwordChanged(text);
    });
    connect(this, &LineEdit::fontRoleChanged, this, [this] { d_ptr->updateHeight(); });

    d_ptr->updateHeaderTextMargins();
    d_ptr->updateTextMargins();
    d_ptr->updateRevealButtonState();
    d_ptr->updateEchoMode();
}

PasswordBox::~PasswordBox() = default;

QString PasswordBox::password() const
{
    return text();
}

// Emits nothing itself: QLineEdit reports a changed text, and the connection made in the
// constructor passes it on as passwordChanged.
void PasswordBox::setPassword(const QString &password)
{
    QLineEdit::setText(password);
}

QString PasswordBox::header() const
{
    return d_ptr->header;
}

void PasswordBox::setHeader(const QString &header)
{
    if (d_ptr->header == header)
        return;
    d_ptr->header = header;
    d_ptr->updateHeight();
    // Tells the parent layout that the size hint has changed along with the header.
    updateGeometry();
    update();
    detail::notifyPasswordBoxAccessibilityHeaderChanged(this);
    Q_EMIT headerChanged();
}

PasswordBox::PasswordRevealMode PasswordBox::passwordRevealMode() const
{
    return d_ptr->mode;
}

// An invalid value is refused before anything changes.
void PasswordBox::setPasswordRevealMode(PasswordRevealMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::editingCategory()))
        return;
    if (d_ptr->mode == mode)
        return;
    d_ptr->mode = mode;
    // Cleared directly, as the updates below refresh everything that depends on it. Coming back to
    // Peek then starts hidden.
    if (mode != Peek)
        d_ptr->peekActive = false;
    d_ptr->updateEchoMode();
    d_ptr->updateRevealButtonState();
    d_ptr->updateTextMargins();
    update();
    Q_EMIT passwordRevealModeChanged();
}

QSize PasswordBox::sizeHint() const
{
    return QSize(std::max(QLineEdit::sizeHint().width(), 160), d_ptr->totalPreferredHeight());
}

QSize PasswordBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::max(hint.width(), 120), hint.height());
}

// Ends the peek when the mouse button is released over the reveal button or the pointer leaves it.
// Returning false lets the button still handle the event itself.
bool PasswordBox::eventFilter(QObject *watched, QEvent *event)
{
    if (d_ptr && watched == d_ptr->revealButton) {
        if (event->type() == QEvent::MouseButtonRelease) {
            d_ptr->setPeekActive(false);
            setFocus(Qt::MouseFocusReason);
        } else if (event->type() == QEvent::Leave) {
            d_ptr->setPeekActive(false);
        }
    }
    return false;
}

void PasswordBox::focusInEvent(QFocusEvent *event)
{
    d_ptr->focused = true;
    LineEdit::focusInEvent(event);
    update();
}

// A field the user has left does not go on showing its password.
void PasswordBox::focusOutEvent(QFocusEvent *event)
{
    d_ptr->focused = false;
    d_ptr->setPeekActive(false);
    LineEdit::focusOutEvent(event);
    update();
}

void PasswordBox::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    LineEdit::enterEvent(event);
    update();
}

void PasswordBox::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    LineEdit::leaveEvent(event);
    update();
}

void PasswordBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && !isReadOnly()) {
        d_ptr->pressed = true;
        update();
    }
    // A drag of the selection would carry the clear text while peeking; the application's drag
    // setting is kept and only bypassed for this press.
    const bool suppressDrag = dragEnabled() && !d_ptr->allowsCopy();
    if (suppressDrag)
        setDragEnabled(false);
    QLineEdit::mousePressEvent(event);
    if (suppressDrag)
        setDragEnabled(true);
}

void PasswordBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any mouse button ends the pressed look, wherever the pointer is.
    if (d_ptr->pressed) {
        d_ptr->pressed = false;
        update();
    }
    QLineEdit::mouseReleaseEvent(event);
}

void PasswordBox::keyPressEvent(QKeyEvent *event)
{
    // Peeking switches to normal echo, in which QLineEdit would copy the clear text.
    if (!d_ptr->allowsCopy() && (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
        // Accepting the event keeps the shortcut from travelling on to the parent widget.
        event->accept();
        return;
    }
    LineEdit::keyPressEvent(event);
}

// The inner block closes the painter before the base class opens its own on the same widget. The
// frame is drawn first so that the text lies on top.
void PasswordBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!d_ptr->header.isEmpty())
            d_ptr->paintHeader(painter);
        d_ptr->paintInputFrame(painter);
    }
    LineEdit::paintEvent(event);
}

void PasswordBox::resizeEvent(QResizeEvent *event)
{
    LineEdit::resizeEvent(event);
    d_ptr->updateRevealButtonGeometry();
}

void PasswordBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Ends the peek before the menu is built: with password echo, QLineEdit's standard menu keeps
    // copy and cut disabled.
    if (d_ptr->mode != Visible)
        d_ptr->setPeekActive(false);
    LineEdit::contextMenuEvent(event);
}

void PasswordBox::changeEvent(QEvent *event)
{
    LineEdit::changeEvent(event);
    if (!d_ptr)
        return;
    // The name is a translated string, so it has to be looked up again in the new language.
    if (event->type() == QEvent::LanguageChange)
        d_ptr->updateRevealButtonName();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) {
        // The peek ends first, so the button, margins and echo updated below already follow the
        // new state. With the field enabled again, the same calls bring the button back.
        if (!d_ptr->canPeekReveal())
            d_ptr->setPeekActive(false);
        d_ptr->updateRevealButtonState();
        d_ptr->updateTextMargins();
        d_ptr->updateEchoMode();
        update();
    }
}

// The button is told first and then placed again by updateHeight, which also adjusts the fixed
// height and the header margin.
void PasswordBox::onThemeUpdated()
{
    LineEdit::onThemeUpdated();
    if (!d_ptr)
        return;
    if (basicinput::Button *button = d_ptr->revealButton)
        button->onThemeUpdated();
    // A new font scale moves the input row and the header line.
    d_ptr->updateHeight();
    update();
}

} // namespace velora::textfields
